#!/usr/bin/env bash
# What showing a value costs, as ratios against a floor, in one run:
#
#  - valio::vpr with 'lf', 'lg' and 'le' per call, against one
#    fprintf(out, "%.17g", x), over the fixed mix of bench/mix.cpp, the
#    set-up (the same program showing nothing) subtracted;
#  - roller-radius's default dialogue (three empty replies) against
#    bench/floor.c linked the way the calculator is: instructions, and peak
#    resident memory (the least of five runs);
#  - roller-radius given a first reply line of 1 MiB, from a pipe and from a file,
#    shown for what it is, with no goal.
#
# Instructions are counted by callgrind over the whole process: repeatable,
# unlike a clock.  The run fails when a ratio is over its goal.
#
# usage: bench/ratios.sh [build-dir]     (default: build, a Release build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
bin=$build/roller-radius
lib=$build/libvalio.a
for f in "$bin" "$lib"; do
	[ -e "$f" ] || { echo "ratios.sh: no $f; build first" >&2; exit 2; }
done
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The floor is linked as the calculator is: statically unless the
# calculator asks for a program interpreter (the dynamic loader).
static=-static
if readelf -l "$bin" | grep -q INTERP; then static=; fi
cc -O2 $static -o "$work/floor" "$here/floor.c"
"${cxx:-c++}" -O2 -std=c++20 -I"$here/.." -o "$work/mix" "$here/mix.cpp" "$lib"

printf '\n\n\n' >"$work/empty"
# 0.25 and blanks up to 1 MiB, then two empty replies.
{ printf 0.25; head -c $((1048576 - 4)) /dev/zero | tr '\0' ' '; printf '\n\n\n'; } >"$work/long"

# instructions PROGRAM [ARG] <INPUT
instructions() {
	valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
		sed -n 's/.*refs: *//p' | tr -d ,
}

# Peak resident memory counts the program's own file pages that the kernel
# maps around each page fault, and how many it maps depends on how the file
# came into the page cache: a file just written by the linker maps otherwise
# than one written by cp, or one read back later.  Both programs are measured
# as copies made alike, which makes the figures comparable and repeatable.
cp "$work/floor" "$work/floor-copy"
cp "$bin" "$work/calc-copy"

# peak_kb PROGRAM INPUT-FILE [pipe]: the least of five runs, the input
# redirected from the file or, with "pipe", piped from it
peak_kb() {
	local best='' kb
	for _ in 1 2 3 4 5; do
		if [ "${3:-}" = pipe ]; then
			# shellcheck disable=SC2002  # a pipe, not a file, on purpose
			kb=$( { cat "$2" | /usr/bin/time -f %M "$1" >/dev/null; } 2>&1)
		else
			kb=$( { /usr/bin/time -f %M "$1" <"$2" >/dev/null; } 2>&1)
		fi
		[ -z "$best" ] || [ "$kb" -lt "$best" ] && best=$kb
	done
	echo "$best"
}

set_up=$(instructions "$work/mix" none </dev/null)
printf_i=$(instructions "$work/mix" printf </dev/null)
lf=$(instructions "$work/mix" lf </dev/null)
lg=$(instructions "$work/mix" lg </dev/null)
le=$(instructions "$work/mix" le </dev/null)
floor_i=$(instructions "$work/floor" <"$work/empty")
calc_i=$(instructions "$bin" <"$work/empty")
floor_kb=$(peak_kb "$work/floor-copy" "$work/empty")
calc_kb=$(peak_kb "$work/calc-copy" "$work/empty")
file_i=$(instructions "$bin" <"$work/long")
# shellcheck disable=SC2002  # a pipe, not a file, on purpose
pipe_i=$(cat "$work/long" | instructions "$bin")
file_kb=$(peak_kb "$work/calc-copy" "$work/long")
pipe_kb=$(peak_kb "$work/calc-copy" "$work/long" pipe)

awk -v s="$set_up" -v p="$printf_i" -v lf="$lf" -v lg="$lg" -v le="$le" \
	-v fi="$floor_i" -v ci="$calc_i" -v fk="$floor_kb" -v ck="$calc_kb" \
	-v li="$file_i" -v pi="$pipe_i" -v lk="$file_kb" -v pk="$pipe_kb" 'BEGIN {
	missed = 0
	printf "%-52s %8s %6s\n", "", "ratio", "goal"
	row("vpr \047lf\047 per call, against fprintf(\"%.17g\")", (lf - s) / (p - s), 2.0)
	row("vpr \047lg\047", (lg - s) / (p - s), 2.5)
	row("vpr \047le\047 (engineering notation)", (le - s) / (p - s), 3.0)
	row("roller-radius default dialogue, instructions", ci / fi, 1.25)
	row("the same dialogue, peak resident memory", ck / fk, 1.3)
	printf "\n%-52s %12s %10s\n", "", "instructions", "peak KB"
	printf "%-52s %12d %10d\n", "floor, default dialogue", fi, fk
	printf "%-52s %12d %10d\n", "roller-radius, default dialogue", ci, ck
	printf "%-52s %12d %10d\n", "roller-radius, 1 MiB reply from a file (no goal)", li, lk
	printf "%-52s %12d %10d\n", "roller-radius, 1 MiB reply from a pipe (no goal)", pi, pk
	printf "\nper call: fprintf %d, vpr lf %d, lg %d, le %d instructions\n",
		(p - s) / 20000, (lf - s) / 20000, (lg - s) / 20000, (le - s) / 20000
	if (missed) { print "over a goal"; exit 1 }
}
function row(what, ratio, goal) {
	printf "%-52s %8.2f %6.2f%s\n", what, ratio, goal, (ratio > goal ? "  MISSED" : "")
	if (ratio > goal) missed = 1
}'
