#!/usr/bin/env bash
# valio's digits rest on IEEE doubles rounded once per operation:
#  - valio's sources built with -ffast-math, or with x87 excess precision,
#    must stop at compile time with a message that names the flags to use;
#  - a program built and linked with -ffast-math, which sets flush-to-zero
#    for the whole process at its start, must still see valio's own bytes;
#  - valio built by a compiler that fuses multiplications and additions
#    into multiply-adds shows and stores valio_sample's values as this
#    build's valio does.
#
# A program built for another system runs under the emulator given (Wine,
# qemu-user); for Windows it is named .exe, and the line ends it writes
# are CR LF.
#
# usage: float_build_test.sh build-dir source-dir c++-compiler [compiler-flags [linker-flags [emulator]]]
set -euo pipefail
work=$1/float-build-test source=$2 cxx=$3 flags=${4:-} ldflags=${5:-} emulator=${6:-}
exe=""  # the programs' suffix
# shellcheck disable=SC2086  # the flags are separate words
if "$cxx" $flags -dM -E -x c++ /dev/null | grep -q '^#define _WIN32 '; then
	exe=.exe
fi
app=$work/app$exe
rm -rf "$work"
mkdir -p "$work"

# refused FLAGS MESSAGE: compiling each of valio's sources with FLAGS fails,
# saying MESSAGE
refused() {
	local out src
	for src in "$source"/valio/*.cpp; do
		# shellcheck disable=SC2086  # the flags are separate words
		if out=$("$cxx" $flags $1 -std=c++20 -fsyntax-only "$src" 2>&1); then
			echo "${src##*/} compiles with $1" >&2
			exit 1
		fi
		grep -qF -- "$2" <<<"$out" || { echo "no \"$2\" in: $out" >&2; exit 1; }
	done
}
refused -ffast-math "without -ffast-math"
# x87 arithmetic, where the compiler has it for this target (clang has not
# on x86-64)
# shellcheck disable=SC2086
if "$cxx" $flags -mfpmath=387 -fsyntax-only -x c++ /dev/null 2>/dev/null; then
	refused -mfpmath=387 "-msse2 -mfpmath=sse"
fi

cat >"$work/main.cpp" <<'CPP'
#include <cfloat>

#include "valio/valio.h"

int main()
{
    valio::vpr("max", DBL_MAX, "lg\n");
    valio::vpr("max", DBL_MAX, "le\n");
    valio::vpr("least", 5e-324, "le\n");
    valio::vpr("tiny", 1e-310, "lf\n");
    valio::vpr("float", 1e-40f, "e\n");
    double d = 0;
    valio::vin("d", d, "lf", 0);
    valio::vpr("d", d, "le\n");
}
CPP
objects=()
for src in "$source"/valio/*.cpp; do
	name=${src##*/}
	# shellcheck disable=SC2086  # the flags are separate words
	"$cxx" $flags -std=c++20 -c -o "$work/${name%.cpp}.o" "$src"
	objects+=("$work/${name%.cpp}.o")
done
# shellcheck disable=SC2086
"$cxx" $flags -std=c++20 -ffast-math -I"$source" -c -o "$work/main.o" "$work/main.cpp"
# shellcheck disable=SC2086
"$cxx" $flags -ffast-math -o "$app" "$work/main.o" "${objects[@]}" $ldflags
# shellcheck disable=SC2086  # the emulator may be a command with its arguments
got=$(printf '2.675e-310\n' | $emulator "$app" | tr -d '\r')
want='max = 179.769313486 E306
max = 179.769313486 E306
least = 4.940656458 E-324
tiny = 0
float = 99.99946 E-42
d [0] ? d = 267.5 E-312'
[ "$got" = "$want" ] || { printf 'with -ffast-math the program printed:\n%s\n' "$got" >&2; exit 1; }

# Contracted, with the processor's fused multiply-add where the compiler
# must be told of it (x86), and optimised, as contraction needs.
fused=(-O2 -ffp-contract=fast)
# shellcheck disable=SC2086
if "$cxx" $flags -mfma -Werror -fsyntax-only -x c++ /dev/null 2>/dev/null; then
	fused+=(-mfma)
fi
# shellcheck disable=SC2086
"$cxx" $flags "${fused[@]}" -std=c++20 -I"$source" -o "$work/sample$exe" "$source/tests/valio_sample.cpp" \
	"$source"/valio/*.cpp $ldflags
# shellcheck disable=SC2086
cmp -s <($emulator "$1/tests/valio_sample$exe") <($emulator "$work/sample$exe") ||
	{ echo "valio built with ${fused[*]} shows or stores valio_sample's values otherwise" >&2; exit 1; }
echo "valio keeps its digits in a -ffast-math program and when contracted, and refuses to be built with -ffast-math"
