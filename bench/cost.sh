#!/usr/bin/env bash
# Start-up cost of roller-radius against a minimal C program doing the same
# dialogue (bench/floor.c), both answered by empty standard input:
# instructions counted by callgrind over the whole process (repeatable, unlike
# a clock) and peak resident memory (the least of five runs).
#
# usage: bench/cost.sh [build-dir]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-build}" && pwd)/roller-radius
[ -x "$bin" ] || { echo "cost.sh: no $bin; build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/floor" "$here/floor.c"

instructions() {
	valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" </dev/null 2>&1 >/dev/null |
		sed -n 's/.*refs: *//p' | tr -d ,
}

peak_kb() {
	local best= kb
	for _ in 1 2 3 4 5; do
		kb=$( { /usr/bin/time -f %M "$1" </dev/null >/dev/null; } 2>&1)
		[ -z "$best" ] || [ "$kb" -lt "$best" ] && best=$kb
	done
	echo "$best"
}

fi=$(instructions "$work/floor"); ri=$(instructions "$bin")
fm=$(peak_kb "$work/floor"); rm=$(peak_kb "$bin")
awk -v fi="$fi" -v ri="$ri" -v fm="$fm" -v rm="$rm" 'BEGIN {
	printf "%-14s %14s %12s\n", "", "instructions", "peak KB"
	printf "%-14s %14d %12d\n", "C floor", fi, fm
	printf "%-14s %14d %12d\n", "roller-radius", ri, rm
	printf "%-14s %14.2f %12.2f\n", "ratio", ri / fi, rm / fm
	if (ri / fi > 1.3 || rm / fm > 1.3) { print "over the bound of 1.3"; exit 1 }
}'
