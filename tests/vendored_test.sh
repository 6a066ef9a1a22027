#!/usr/bin/env bash
# Copies the folder valio/, and nothing else, into another tree and builds a
# program there with its .cpp files, as a project that vendors valio does:
# no generated header, no file of this build, no include path.
#
# A program built for Windows runs under the emulator given (Wine): it is
# named app.exe, and the line ends it writes are CR LF.
#
# usage: vendored_test.sh build-dir source-dir c++-compiler [compiler-flags [linker-flags [emulator]]]
set -euo pipefail
work=$1/vendored-test source=$2 cxx=$3 flags=${4:-} ldflags=${5:-} emulator=${6:-}
app=$work/app${emulator:+.exe}
rm -rf "$work"
mkdir -p "$work/third_party"
cp -R "$source/valio" "$work/third_party/"
cat >"$work/main.cpp" <<'CPP'
#include "third_party/valio/valio.h"

static_assert(VALIO_VERSION_MAJOR >= 0);

int main()
{
    double feed = 0;
    valio::vin("Feed rate", feed, "lf", 0.15, "mm/rev");
    valio::vpr("Feed rate", feed, "lf\n");
}
CPP
# shellcheck disable=SC2086  # the flags are separate words
"$cxx" $flags -std=c++20 -Wall -Wextra -Wpedantic -Werror -o "$app" "$work/main.cpp" \
	"$work"/third_party/valio/*.cpp $ldflags
# shellcheck disable=SC2086  # the emulator may be a command with its arguments
got=$(printf '0.2\n' | $emulator "$app" | tr -d '\r')
[ "$got" = $'Feed rate [0.15 mm/rev] ? Feed rate = 0.2' ] || { echo "vendored valio printed: $got" >&2; exit 1; }
echo "the folder valio/ builds alone"
