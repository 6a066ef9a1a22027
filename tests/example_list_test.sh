#!/usr/bin/env bash
# Runs examples/list as an operator does: each reply only once its prompt
# has appeared, then the end of input; and once on an input that cannot be
# read, which must fail with a message instead of a result.  Built for
# another processor, the program runs under $EMULATOR (qemu-user).
#
# usage: [EMULATOR=qemu-aarch64...] example_list_test.sh list-binary
set -euo pipefail
prog=$1
# shellcheck disable=SC2206  # the emulator may be a command with its arguments
run=(${EMULATOR:-} "$prog")
fail() { echo "example_list: $*" >&2; exit 1; }
prompt='Diameter [0 mm] ? '

coproc LIST { "${run[@]}" 2>&1; }
# Copies of the coprocess's pipes: bash closes its own once the program
# has ended, which may be before the rest of its output is read.
exec {in}>&"${LIST[1]}" {out}<&"${LIST[0]}"
theirs_in=${LIST[1]} theirs_out=${LIST[0]}
exec {theirs_in}>&- {theirs_out}<&-
pid=$LIST_PID
awaits_prompt() {
	local got
	IFS= read -r -d '?' -t 10 got <&"$out" || fail "no prompt; got: $got"
	IFS= read -r -n 1 -t 10 <&"$out"
	[ "$got? " = "$prompt" ] || fail "prompted: $got?"
}
for reply in 10 '' abc 12.5; do
	awaits_prompt
	printf '%s\n' "$reply" >&"$in"
done
awaits_prompt
exec {in}>&-
rest=$(timeout 10 cat <&"$out")
wait "$pid" || fail "exit status $? after the end of input"
[ "$rest" = $'\nParts = 2\nMean = 11.25 mm\nRange = 2.5 mm' ] || fail "printed: $rest"

# A directory as standard input opens, but every read of it fails.
if got=$("${run[@]}" </ 2>&1); then
	fail "a read error ended with status 0: $got"
fi
[[ $got == *"list: cannot read standard input: "* && $got != *Parts* ]] || fail "on a read error: $got"
echo "the list example reads replies until the end of input"
