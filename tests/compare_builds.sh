#!/usr/bin/env bash
# Compares a build for another platform with the Linux build on x86-64,
# byte for byte: valio's sample of values shown and replies stored, also
# under locales with a decimal comma, and the calculator's dialogues
# (standard output, standard error and exit status), with replies given
# one run at a time and to runs that share one file or one pipe.
#
#  - A Windows build runs under Wine, with Windows locales; its CR LF line
#    ends are read as LF.
#  - A Linux build for another processor (ARM) runs under $EMULATOR
#    (qemu-user), with the locales that each build's tests generated
#    (tests/locales, made by ctest), and must give the very bytes.
#
# What printf itself gives otherwise there (a long of 32 bits, an unsigned
# char) valio_sample keeps out of, so no difference is allowed.
#
# usage: compare_builds.sh linux-build windows-build
#        EMULATOR='qemu-aarch64 -L /usr/aarch64-linux-gnu' compare_builds.sh linux-build arm-build
set -euo pipefail
linux=$1 other=$2
work=$other/compare-builds
rm -rf "$work"
mkdir -p "$work"
fail() { echo "compare_builds: $*" >&2; exit 1; }

# run: the other build's emulator; exe: its programs' suffix; as_other:
# its output as the x86-64 build's would be; where: where its C library
# finds the locales.
if [ -e "$other/roller-radius.exe" ]; then
	export WINEDEBUG=${WINEDEBUG:--all}  # Wine's own messages would join the output
	run=wine exe=.exe where=""
	locales=(German_Germany.1252 French_France.1252)
	as_other() { sed 's/\r$//'; }
else
	[ -n "${EMULATOR:-}" ] || fail "no \$EMULATOR to run the programs of $other with"
	run=$EMULATOR exe="" where=LOCPATH=$other/tests/locales
	locales=(de_DE.UTF-8 fr_FR.UTF-8)
	for locale in "${locales[@]}"; do
		[ -d "$other/tests/locales/$locale" ] || fail "no locale $locale in $other/tests/locales: run its tests first"
	done
	as_other() { cat; }
fi

# same NAME X86-64-COMMAND OTHER-COMMAND: both print the same, and end
# with the same status.
same() {
	eval "$2" >"$work/$1.linux" 2>&1 || echo "status $?" >>"$work/$1.linux"
	eval "$3" >"$work/$1.bytes" 2>&1 || echo "status $?" >>"$work/$1.bytes"
	as_other <"$work/$1.bytes" >"$work/$1.other"
	cmp -s "$work/$1.linux" "$work/$1.other" ||
		{ diff "$work/$1.linux" "$work/$1.other" | head -n 20 >&2; fail "$1 differs"; }
}

calc="$run $other/roller-radius$exe"
sample="$run $other/tests/valio_sample$exe"
same sample "$linux/tests/valio_sample" "$sample"
# valio shows and reads as in the "C" locale whatever locale the program set.
for locale in "${locales[@]}"; do
	same "sample-$locale" "$linux/tests/valio_sample" "$where $sample $locale"
done

replies=('10\n50\n6.2348\n' '1\n3\n0.9999999999999999\n' '1e300\n1e300\n\n' '10\r\n30\r\n2\r\n'
	'\n\n\n' 'abc\n2.5mm\n6,2348\n' '0.5\n3\n0.5\n' 'nan\n' '1\n' ''
	'20\n115.95\n1.95\n' '16\n50.71\n14.83\n')
i=0
for r in "${replies[@]}"; do
	i=$((i + 1))
	same "dialogue-$i" "printf '$r' | $linux/roller-radius" "printf '$r' | $calc"
done

printf '10\n30\n2\n1\n3\n0.5\r\n\n\n\nleft\n' >"$work/shared.txt"
same shared-file "{ $linux/roller-radius; $linux/roller-radius; cat; } <$work/shared.txt" \
	"{ $calc; $calc; cat; } <$work/shared.txt"
same shared-pipe "cat $work/shared.txt | { $linux/roller-radius; $linux/roller-radius; cat; }" \
	"cat $work/shared.txt | { $calc; $calc; cat; }"
echo "the build in $other shows, stores and answers as the x86-64 Linux build in $linux does"
