#!/usr/bin/env bash
# CHANGELOG.md opens with the project's version, and keeps to the form
# that the Debian changelog is made from (cmake/debian/changelog.awk):
# after its introduction, only version headings with a day or
# "unreleased", group headings, changes and their indented lines.
#
# usage: changelog_test.sh CHANGELOG.md version
set -euo pipefail
changelog=$1 version=$2
fail() { echo "$changelog: $*" >&2; exit 1; }
newest=$(grep -m 1 '^## ' "$changelog") || fail "no version in it"
[[ $newest =~ ^"## $version ("(unreleased|[0-9]{4}-[0-9]{2}-[0-9]{2})")"$ ]] ||
	fail "the newest version is not $version: $newest"
odd=$(awk '/^## / { body = 1 }
	body && !/^$/ && !/^## [0-9.]+ \((unreleased|[0-9]+-[0-9]+-[0-9]+)\)$/ &&
		!/^### [^ ]/ && !/^- [^ ]/ && !/^  [^ ]/ { print FNR ": " $0 }' "$changelog")
[ -z "$odd" ] || fail "lines the Debian changelog cannot be made from:
$odd"
