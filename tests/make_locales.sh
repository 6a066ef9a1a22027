#!/bin/sh
# Generates the locales that the locale tests use into a folder, from the
# sources that Debian's package locales ships.
#
# usage: make_locales.sh folder
set -eu
mkdir -p "$1"
for name in de_DE en_US fr_FR; do
	[ -d "$1/$name.UTF-8" ] || localedef -i "$name" -f UTF-8 "$1/$name.UTF-8"
done
