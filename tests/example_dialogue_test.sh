#!/usr/bin/env bash
# The dialogue example in C++ and in C: the same replies give the same bytes.
# Built for Windows, the programs run under $EMULATOR (Wine), and the CR LF
# line ends they write are read as LF.
#
# usage: [EMULATOR=wine] example_dialogue_test.sh program...
set -euo pipefail
want=$'Part [flange] ? Diameter [40 mm] ? Spindle speed [1,200 rpm] ? \nPart = shaft\nCutting speed = 94.2 m/min'
for prog; do
	# shellcheck disable=SC2086  # the emulator may be a command with its arguments
	got=$(printf 'shaft\n25\n\n' | ${EMULATOR:-} "$prog" | tr -d '\r')
	[ "$got" = "$want" ] || { printf '%s printed:\n%s\n' "$prog" "$got" >&2; exit 1; }
done
echo "the dialogue examples agree"
