#!/usr/bin/env bash
# Compares the Windows build, run under Wine, with the Linux build, byte for
# byte, CR LF read as LF: valio's sample of values shown and replies stored,
# also under Windows locales with a decimal comma, and the calculator's
# dialogues (standard output, standard error and exit
# status), with replies given one run at a time and to runs that share one
# file or one pipe.
#
# usage: compare_builds.sh linux-build windows-build
set -euo pipefail
linux=$1 windows=$2
export WINEDEBUG=${WINEDEBUG:--all}  # Wine's own messages would join the output
work=$windows/compare-builds
rm -rf "$work"
mkdir -p "$work"
fail() { echo "compare_builds: $*" >&2; exit 1; }
as_lf() { sed 's/\r$//'; }

# same NAME LINUX-COMMAND WINDOWS-COMMAND: both print the same, CR LF as
# LF, and end with the same status.
same() {
	eval "$2" >"$work/$1.linux" 2>&1 || echo "status $?" >>"$work/$1.linux"
	eval "$3" >"$work/$1.bytes" 2>&1 || echo "status $?" >>"$work/$1.bytes"
	as_lf <"$work/$1.bytes" >"$work/$1.windows"
	cmp -s "$work/$1.linux" "$work/$1.windows" ||
		{ diff "$work/$1.linux" "$work/$1.windows" | head -n 20 >&2; fail "$1 differs"; }
}

same sample "$linux/tests/valio_sample" "wine $windows/tests/valio_sample.exe"
# valio shows and reads as in the "C" locale whatever locale the program set.
for locale in German_Germany.1252 French_France.1252; do
	same "sample-$locale" "$linux/tests/valio_sample" "wine $windows/tests/valio_sample.exe $locale"
done

replies=('10\n50\n6.2348\n' '1\n3\n0.9999999999999999\n' '1e300\n1e300\n\n' '10\r\n30\r\n2\r\n'
	'\n\n\n' 'abc\n2.5mm\n6,2348\n' '0.5\n3\n0.5\n' 'nan\n' '1\n' '')
i=0
for r in "${replies[@]}"; do
	i=$((i + 1))
	same "dialogue-$i" "printf '$r' | $linux/roller-radius" "printf '$r' | wine $windows/roller-radius.exe"
done

printf '10\n30\n2\n1\n3\n0.5\r\n\n\n\nleft\n' >"$work/shared.txt"
same shared-file "{ $linux/roller-radius; $linux/roller-radius; cat; } <$work/shared.txt" \
	"{ wine $windows/roller-radius.exe; wine $windows/roller-radius.exe; cat; } <$work/shared.txt"
same shared-pipe "cat $work/shared.txt | { $linux/roller-radius; $linux/roller-radius; cat; }" \
	"cat $work/shared.txt | { wine $windows/roller-radius.exe; wine $windows/roller-radius.exe; cat; }"
echo "the Windows build shows, stores and answers as the Linux build does"
