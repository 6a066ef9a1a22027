#!/usr/bin/env bash
# The dialogue example in C++ and in C: the same replies give the same bytes.
#
# usage: example_dialogue_test.sh program...
set -euo pipefail
want=$'Part [flange] ? Diameter [40 mm] ? Spindle speed [1,200 rpm] ? \nPart = shaft\nCutting speed = 94.2 m/min'
for prog; do
	got=$(printf 'shaft\n25\n\n' | "$prog")
	[ "$got" = "$want" ] || { printf '%s printed:\n%s\n' "$prog" "$got" >&2; exit 1; }
done
echo "the dialogue examples agree"
