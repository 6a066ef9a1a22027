#!/usr/bin/env bash
# Prints the fenced code block that follows the line "<!-- NAME -->" in a
# Markdown file, so that the tests and CI run the README's commands and
# code as it writes them.  Fails when there is no such block.
#
# usage: tests/readme_block.sh README.md NAME
set -euo pipefail
awk -v mark="<!-- $2 -->" '
	$0 == mark { armed = 1; next }
	armed && /^```/ { if (inside) { found = 1; exit } inside = 1; next }
	inside { print }
	END { exit !found }' "$1" || { echo "readme_block.sh: no block $2 in $1" >&2; exit 1; }
