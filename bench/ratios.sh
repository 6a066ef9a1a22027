#!/usr/bin/env bash
# What showing a value costs, as ratios against anchors, in one run:
#
#  - valio::vpr with 'lf', 'lg' and 'le' per call over the fixed mix of
#    bench/mix.cpp, the set-up (the same program showing nothing)
#    subtracted, against one fprintf(out, "%.17g", x) and against the
#    shortest std::to_chars text written with fwrite; 'ld' over the mix
#    rounded to longs, against fprintf(out, "%ld", n);
#  - roller-radius's default dialogue (three empty replies) against
#    bench/floor.c linked the way the calculator is: instructions, and peak
#    resident memory (the least of five runs);
#  - the writes per value shown of 'lf', 'le' and 'ld' to a regular file
#    and to a pipe, which valio gathers into the stream's buffer as stdio
#    does: at most one write per hundred values;
#  - the wall time of 'lf' to a regular file against to_chars + fwrite,
#    over a million values, with the spread of five runs: no goal, since a
#    clock on a shared machine is no measure to hold a build to;
#  - roller-radius given a first reply line of 1 MiB, from a pipe and from
#    a file: from the pipe at most one system call per hundred bytes; and
#    its default dialogue from a pipe in no more system calls than from a
#    file and one per line.
#
# Instructions are counted by callgrind over the whole process: repeatable,
# unlike a clock.  Every program runs in an empty environment, since
# start-up scans the environment and its size would move the ratios.
# Beside them stand the write system calls made per value shown (per run
# for the dialogues), whose work in the kernel callgrind does not count.
# The run fails when a ratio is over its goal.
#
# The build folder's CMake builds what is measured, the calculator and the
# targets of bench/CMakeLists.txt: mix, -O2 against libvalio.a, and the
# floor, linked as the calculator is.
#
# usage: bench/ratios.sh [build-dir]     (default: build, a Release build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
fail() { echo "ratios.sh: $*" >&2; exit 2; }
[ -e "$build/CMakeCache.txt" ] || fail "$build is no build folder; configure it first (cmake -B build)"
valgrind=$(command -v valgrind)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A build of the shared library has no bench targets: the mix links the
# static one.
cmake --build "$build" --target roller-radius roller_radius_bench_mix roller_radius_bench_floor \
	>"$work/build.log" 2>&1 || {
	cat "$work/build.log" >&2
	fail "cannot build the calculator and the bench targets in $build (a build of the static libvalio)"
}
bin=$build/roller-radius

# The floor is linked as the calculator is: both statically, or both with
# a program interpreter (the dynamic loader).
interp() { if readelf -l "$1" | grep -q INTERP; then echo dynamic; else echo static; fi; }
[ "$(interp "$build/bench/floor")" = "$(interp "$bin")" ] ||
	fail "the floor is linked $(interp "$build/bench/floor"), the calculator $(interp "$bin")"
# Start-up goes through a program's path, and its length moves the counts
# a little: the floor and the mix run as copies in the scratch folder,
# whatever the build folder's path (the calculator runs where it is built).
cp "$build/bench/floor" "$work/floor"
cp "$build/bench/mix" "$work/mix"

printf '\n\n\n' >"$work/empty"
# 0.25 and blanks up to 1 MiB, then two empty replies.
{ printf 0.25; head -c $((1048576 - 4)) /dev/zero | tr '\0' ' '; printf '\n\n\n'; } >"$work/long"

# counted PROGRAM [ARG...] <INPUT: the instructions, the write system calls
# and all the system calls of one run (valgrind tells the end of a call
# that blocks on a line of its own, "... [async]", which is not counted)
counted() {
	env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null --trace-syscalls=yes \
		"$@" 2>&1 >/dev/null |
		awk '/^SYSCALL\[/ && !/\) \.\.\. / { s++ } / sys_write / { w++ }
			/refs:/ { gsub(/,/, "", $NF); i = $NF }
			END { print i, w + 0, s + 0 }'
}

# writes MODE OUT: the write system calls of the mix shown with MODE to
# OUT, a file, or with "pipe" a pipe that cat reads
writes() {
	if [ "$2" = pipe ]; then
		rm -f "$work/fifo"
		mkfifo "$work/fifo"
		cat "$work/fifo" >/dev/null &
		counted "$work/mix" "$1" "$work/fifo" | cut -d' ' -f2
		wait
	else
		counted "$work/mix" "$1" "$2" | cut -d' ' -f2
	fi
}

# writes_per_value SPEC OUT: the writes per value of the mix shown with
# SPEC, as writes() counts them, those of the set-up subtracted
writes_per_value() {
	awk -v w="$(writes "$1" "$2")" -v n="$(writes none "$2")" 'BEGIN { printf "%.4f", (w - n) / 20000 }'
}

# seconds PROGRAM ARG...: the wall time of one run, in seconds
seconds() {
	local start end
	start=$(date +%s%N)
	env -i "$@" >/dev/null
	end=$(date +%s%N)
	awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", (e - s) / 1e9 }'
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
		# time writes to a file of its own: the program's notes go to
		# standard error
		if [ "${3:-}" = pipe ]; then
			# shellcheck disable=SC2002  # a pipe, not a file, on purpose
			cat "$2" | env -i /usr/bin/time -o "$work/kb" -f %M "$1" >/dev/null 2>&1
		else
			env -i /usr/bin/time -o "$work/kb" -f %M "$1" <"$2" >/dev/null 2>&1
		fi
		kb=$(cat "$work/kb")
		[ -z "$best" ] || [ "$kb" -lt "$best" ] && best=$kb
	done
	echo "$best"
}

for mode in none printf to_chars printf-ld lf lg le ld; do
	counted "$work/mix" "$mode" </dev/null >"$work/mix-$mode"
done
for spec in lf le ld; do
	echo "$spec $(writes_per_value "$spec" "$work/out") $(writes_per_value "$spec" pipe)"
done >"$work/buffered"
# Five runs of a million values each to a regular file, 'lf' and its
# anchor in turn.
for _ in 1 2 3 4 5; do
	echo "$(seconds "$work/mix" lf "$work/out" 50) $(seconds "$work/mix" to_chars "$work/out" 50)"
done | awk '{ printf "%.4f\n", $1 / $2 }' | sort -n >"$work/wall"
read -r floor_i floor_w _ < <(counted "$work/floor" <"$work/empty")
read -r calc_i calc_w calc_s < <(counted "$bin" <"$work/empty")
# shellcheck disable=SC2002  # a pipe, not a file, on purpose
read -r _ _ calc_pipe_s < <(cat "$work/empty" | counted "$bin")
floor_kb=$(peak_kb "$work/floor-copy" "$work/empty")
calc_kb=$(peak_kb "$work/calc-copy" "$work/empty")
read -r file_i file_w file_s < <(counted "$bin" <"$work/long")
# shellcheck disable=SC2002  # a pipe, not a file, on purpose
read -r pipe_i pipe_w pipe_s < <(cat "$work/long" | counted "$bin")
file_kb=$(peak_kb "$work/calc-copy" "$work/long")
pipe_kb=$(peak_kb "$work/calc-copy" "$work/long" pipe)
long_bytes=$(wc -c <"$work/long")

awk -v fi="$floor_i" -v fw="$floor_w" -v fk="$floor_kb" \
	-v ci="$calc_i" -v cw="$calc_w" -v ck="$calc_kb" -v cs="$calc_s" -v cps="$calc_pipe_s" \
	-v li="$file_i" -v lw="$file_w" -v lk="$file_kb" -v ls="$file_s" \
	-v pi="$pipe_i" -v pw="$pipe_w" -v pk="$pipe_kb" -v ps="$pipe_s" -v bytes="$long_bytes" \
	-v buffered="$work/buffered" -v wall="$work/wall" '
FNR == 1 { mode = FILENAME; sub(/.*\/mix-/, "", mode); i[mode] = $1; w[mode] = $2 }
END {
	n = 20000
	for (m in i) { per[m] = (i[m] - i["none"]) / n; writes[m] = (w[m] - w["none"]) / n }
	missed = 0
	printf "%-56s %8s %6s\n", "", "ratio", "goal"
	row("vpr \047lf\047 per call, against fprintf(\"%.17g\")", per["lf"] / per["printf"], 2.0)
	row("vpr \047lg\047", per["lg"] / per["printf"], 2.5)
	row("vpr \047le\047 (engineering notation)", per["le"] / per["printf"], 3.0)
	row("vpr \047lf\047 per call, against to_chars shortest + fwrite", per["lf"] / per["to_chars"], 2.0)
	row("vpr \047lg\047", per["lg"] / per["to_chars"], 3.0)
	row("vpr \047le\047 (engineering notation)", per["le"] / per["to_chars"], 4.0)
	row("vpr \047ld\047 per call, against fprintf(\"%ld\")", per["ld"] / per["printf-ld"], 2.0)
	row("roller-radius default dialogue, instructions", ci / fi, 1.25)
	row("the same dialogue, peak resident memory", ck / fk, 1.3)
	while ((getline line < buffered) > 0) {
		split(line, b, " ")
		row("vpr \047" b[1] "\047 to a regular file, writes per value", b[2], 0.01)
		row("vpr \047" b[1] "\047 to a pipe, writes per value", b[3], 0.01)
	}
	row("1 MiB reply from a pipe, system calls per byte", ps / bytes, 0.01)
	row("default dialogue, system calls from a pipe beyond a file", cps - cs, 3)
	runs = 0
	while ((getline line < wall) > 0)
		r[++runs] = line
	printf "%-56s %8.2f %6s  (runs %.2f to %.2f)\n",
		"vpr \047lf\047 to a regular file, wall time against to_chars",
		r[int((runs + 1) / 2)], "none", r[1], r[runs]
	printf "\n%-56s %12s %8s\n", "per value shown", "instructions", "writes"
	call("fprintf(out, \"%.17g\", x)", "printf")
	call("std::to_chars(x) shortest, fwrite", "to_chars")
	call("fprintf(out, \"%ld\", n)", "printf-ld")
	call("vpr \047lf\047", "lf")
	call("vpr \047lg\047", "lg")
	call("vpr \047le\047", "le")
	call("vpr \047ld\047", "ld")
	printf "\n%-48s %12s %8s %9s %10s\n", "per run", "instructions", "writes", "syscalls", "peak KB"
	run("floor, default dialogue", fi, fw, "", fk)
	run("roller-radius, default dialogue", ci, cw, cs, ck)
	run("roller-radius, 1 MiB reply from a file", li, lw, ls, lk)
	run("roller-radius, 1 MiB reply from a pipe", pi, pw, ps, pk)
	if (missed) { print "over a goal"; exit 1 }
}
function row(what, ratio, goal) {
	format = goal < 0.1 ? "%-56s %8.4f %6.2f%s\n" : "%-56s %8.2f %6.2f%s\n"
	printf format, what, ratio, goal, (ratio > goal ? "  MISSED" : "")
	if (ratio > goal) missed = 1
}
function call(what, m) { printf "%-56s %12d %8.3f\n", what, per[m], writes[m] }
function run(what, instr, wr, sys, kb) { printf "%-48s %12d %8d %9s %10d\n", what, instr, wr, sys, kb }
' "$work"/mix-*
