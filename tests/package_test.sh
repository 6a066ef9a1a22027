#!/usr/bin/env bash
# Installs the build into a staging folder inside it, then builds a small
# program against that installed package alone, once through CMake's
# find_package and once through pkg-config, and runs both.
#
# usage: package_test.sh build-dir tests-dir c++-compiler [compiler-flags]
set -euo pipefail
build=$1 tests=$2 cxx=$3 flags=${4:-}
stage=$build/package-test/stage
rm -rf "$build/package-test"
cmake --install "$build" --prefix "$stage" >/dev/null

for f in bin/roller-radius include/valio/valio.h share/man/man1/roller-radius.1; do
	[ -e "$stage/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done

cmake -S "$tests/consumer" -B "$build/package-test/cmake" -DCMAKE_CXX_COMPILER="$cxx" \
	-DCMAKE_CXX_FLAGS="$flags" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$build/package-test/cmake" >/dev/null

pc=$(find "$stage" -name valio.pc)
# shellcheck disable=SC2046,SC2086  # the flags are separate words
"$cxx" -std=c++20 $flags -o "$build/package-test/pkg-config-dialogue" "$tests/consumer/dialogue.cpp" \
	$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs --static valio)

expected='Part [flange] ? Diameter [40 mm] ? Spindle speed [1,200 rpm] ? 
Part = shaft
Cutting speed = 94.2 m/min'
for prog in "$build/package-test/cmake/dialogue" "$build/package-test/pkg-config-dialogue"; do
	got=$(printf 'shaft\n25\n\n' | "$prog")
	[ "$got" = "$expected" ] || { printf '%s printed:\n%s\n' "$prog" "$got" >&2; exit 1; }
done
echo "package builds and runs through CMake and pkg-config"
