#!/usr/bin/env bash
# roller-radius.exe under Wine on a terminal of its own (script, from
# util-linux), where Wine gives it a console that it alone is on, as
# Windows does when the program is double-clicked: it ends with "Press
# Enter to close this window." and waits for Enter, after its result or
# its message, and its exit status stays.  Started from a Command Prompt
# (cmd /c), or with its input or output redirected, it ends by itself, and
# a redirected output has the bytes of a run on pipes.
#
# usage: console_window_wine_test.sh roller-radius.exe wine
set -euo pipefail
exe=$(realpath "$1") wine=$2
export WINEDEBUG=${WINEDEBUG:--all}
command -v script >/dev/null || { echo "skipped: no script(1) to give Wine a terminal (Debian: bsdutils)"; exit 77; }
work=$(mktemp -d)
pid=
cleanup() {
	[ -z "$pid" ] || kill "$pid" 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
case=
fail() {
	echo "console_window: $case: $*" >&2
	[ ! -e "$work/$case.screen" ] || { echo "the terminal showed:" >&2; screen >&2; }
	exit 1
}
request="Press Enter to close this window."
prompt="Diameter of rollers (d) [0.25] ?"
ready="terminal ready"

# What the terminal shows of the run, without Wine's cursor movements and
# titles, its lines ending in LF.
screen() {
	sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g; s/\x1b[()][A-Z0-9]//g' "$work/$case.screen" |
		tr -d '\r'
}

# shows TEXT: waits up to a minute for the terminal to show TEXT.
shows() {
	local i
	for ((i = 0; i < 600; i++)); do
		[[ $(screen) != *"$1"* ]] || return 0
		sleep 0.1
	done
	fail "did not show '$1' within a minute"
}

# start COMMAND: runs COMMAND with bash, in the exe's folder, on a terminal
# whose keys the test presses, and says "status N" at its end.  The
# terminal is raw from the start, as Wine's console sets it, so that keys
# pressed before that console is there reach it as they were pressed; it
# says "$ready" when it is.
start() {
	mkfifo "$work/$case.keys"
	(cd "$(dirname "$exe")" &&
		exec script -qefc "stty raw -echo && echo '$ready'; $1; echo \"status \$?\"" /dev/null \
			<"$work/$case.keys" >"$work/$case.screen" 2>&1) &
	pid=$!
	exec {keyboard}>"$work/$case.keys"
}

# press KEYS: types the keys, each \r an Enter.
press() { printf '%b' "$1" >&"$keyboard"; }

# over: the run has ended; its terminal is closed.
over() {
	wait "$pid" || true
	pid=
	exec {keyboard}>&-
}

# ended STATUS: the run has ended by itself with STATUS, not asking for
# Enter.
ended() {
	shows "status "
	over
	[[ $(screen) == *"status $1" ]] || fail "did not end with status $1"
	[[ $(screen) != *"$request"* ]] || fail "asked for Enter"
}

# waits_for_enter STATUS: the run asks for Enter and waits for it, ending
# with STATUS once Enter is pressed.
waits_for_enter() {
	shows "$request"
	sleep 2
	if [[ $(screen) == *"status "* ]] || ! kill -0 "$pid" 2>/dev/null; then
		fail "did not wait for Enter"
	fi
	press '\r'
	shows "status "
	over
	[[ $(screen) == *"$request"$'\n'"status $1" ]] || fail "did not end with status $1 after Enter"
}

name=$(basename "$exe")
printf '10\n50\n6.2348\n' >"$work/replies.txt"
"$wine" "$exe" <"$work/replies.txt" >"$work/piped.out"

# NAME|COMMAND|FIRST|KEYS|END|STATUS|SHOWN: run by COMMAND, with KEYS
# typed once the terminal shows FIRST, the run shows SHOWN and then waits
# for Enter (END waits) or ends by itself (END ends), with STATUS.
while IFS='|' read -r case command shown_first keys end status shown; do
	start "$command"
	shows "$shown_first"
	press "$keys"
	shows "$shown"
	case $end in
	waits) waits_for_enter "$status" ;;
	ends) ended "$status" ;;
	*) fail "no such end: $end" ;;
	esac
	echo "$case: $end, status $status"
done <<EOF
own-console|"$wine" "$name"|$prompt|10\r50\r6.2348\r|waits|0|Radius of curvature = 50.0006
own-console-no-radius|"$wine" "$name"|$prompt|nan\r\r\r|waits|1|roller-radius: no radius: a measurement is not a finite number
own-console-enter-typed-ahead|"$wine" "$name"|$prompt|10\r50\r6.2348\r\r|waits|0|Radius of curvature = 50.0006
command-prompt|"$wine" cmd /c "$name"|$prompt|10\r50\r6.2348\r|ends|0|Radius of curvature = 50.0006
redirected-input|"$wine" "$name" <"$work/replies.txt"|$ready||ends|0|Radius of curvature = 50.0006
redirected-output|"$wine" "$name" >"$work/redirected.out"|$ready|10\r50\r6.2348\r|ends|0|6.2348
EOF

case=redirected-output
cmp "$work/piped.out" "$work/redirected.out" || fail "its output differs from a run on pipes"
echo "roller-radius.exe keeps its own console window open until Enter, and no other"
