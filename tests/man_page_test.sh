#!/usr/bin/env bash
# A manual page must draw no warning from groff -ww, which reports every
# questionable request, nor from man --warnings, and must carry the
# project's version in its title line.
#
# usage: man_page_test.sh page version
set -euo pipefail
page=$1 version=$2
fail() { echo "$page: $*" >&2; exit 1; }
out=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
[ -z "$out" ] || fail "groff -ww: $out"
command -v man >/dev/null || fail "no man command (Debian: man-db)"
out=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man --warnings: $out"
grep -q "^\.TH .* \"[a-z-]* $version\" " "$page" || fail "no version $version in: $(head -n 1 "$page")"
