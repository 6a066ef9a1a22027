#!/bin/sh
# Generates the locales that the locale tests use into a folder, from the
# sources that Debian's package locales ships, in the byte order of the
# programs that read them: the machine's own, or big or little for a build
# for another processor (s390x is big-endian).
#
# usage: make_locales.sh folder [big|little]
set -eu
order=
case ${2:-} in
big | little) order=--$2-endian ;;
'') ;;
*) echo "usage: $0 folder [big|little]" >&2; exit 2 ;;
esac
mkdir -p "$1"
for name in de_DE en_US fr_FR; do
	# shellcheck disable=SC2086  # no option, or one
	[ -d "$1/$name.UTF-8" ] || localedef $order -i "$name" -f UTF-8 "$1/$name.UTF-8"
done
