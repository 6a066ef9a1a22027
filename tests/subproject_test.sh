#!/usr/bin/env bash
# Builds tests/subproject, a project that takes valio in through
# FetchContent, and checks that only valio of this project is built and
# nothing of it installed; then asks for the calculator too, whose static
# link must give way to the parent's -fsanitize=address.  Built for
# another processor, the programs run under the emulator given (qemu-user).
#
# usage: subproject_test.sh build-dir source-dir c++-compiler [compiler-flags [linker-flags [emulator]]]
set -euo pipefail
build=$1/subproject-test source=$2 cxx=$3 flags=${4:-} ldflags=${5:-} emulator=${6:-}
rm -rf "$build"
# The address sanitizer reserves terabytes of address space for its shadow
# memory, which a limit on the address space (ulimit -v) forbids.
if [ "$(ulimit -v)" != unlimited ]; then
	echo "subproject: skipped, the address space is limited and the parent uses -fsanitize=address"
	exit 77
fi
# The sanitizer's runtime is the compiler's, for each target apart:
# Debian's clang has it for the machine's own (libclang-rt-14-dev), not for
# the processors that it cross-compiles for.
# shellcheck disable=SC2086  # the flags are separate words
if ! echo 'int main() {}' | "$cxx" $flags -fsanitize=address -x c++ -o "$build.asan" - $ldflags 2>/dev/null; then
	echo "subproject: skipped, $cxx $flags has no address sanitizer to link for its target, which the parent uses"
	exit 77
fi
fail() { echo "subproject: $*" >&2; exit 1; }

cmake -S "$source/tests/subproject" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
	-DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
	-DFETCHCONTENT_SOURCE_DIR_VALIO="$source" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$build.log" 2>&1 ||
	{ cat "$build.log"; fail "configure failed"; }
cmake --build "$build" -j2 >>"$build.log" 2>&1 || { cat "$build.log"; fail "build failed"; }

# Targets of ours beyond valio, and CTest's dashboard targets, must not be there.
targets=$(cmake --build "$build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
extra=$(grep -vxE 'all|clean|depend|edit_cache|rebuild_cache|list_install_components|install(/local|/strip)?|shop|roller|valio|(shop|roller)\.[ois]' <<<"$targets" || true)
[ -z "$extra" ] || fail "targets beyond the parent's and valio: ${extra//$'\n'/ }"
for f in compile_commands.json DartConfiguration.tcl CTestTestfile.cmake; do
	[ ! -e "$build/$f" ] || fail "$f in the parent's build folder"
done
! grep -qE '^(BUILD_TESTING|CMAKE_BUILD_TYPE):[A-Z]+=.+' "$build/CMakeCache.txt" ||
	fail "a setting of the parent's in the cache: $(grep -E '^(BUILD_TESTING|CMAKE_BUILD_TYPE):' "$build/CMakeCache.txt")"

# shellcheck disable=SC2086  # the emulator may be a command with its arguments
got=$(printf '25\n' | $emulator "$build/shop")
[ "$got" = $'Roller [6 mm] ? \nroller 25 mm' ] || fail "shop printed: $got"

cmake --install "$build" --prefix "$build/stage" >/dev/null
installed=$(cd "$build/stage" && find . -type f -o -type l | sort)
[ "$installed" = "$(printf './bin/shop\n./lib/libroller.so')" ] || fail "installed: ${installed//$'\n'/ }"

# Asked for, the calculator builds under the parent's flags and runs.
cmake "$build" -DROLLER_RADIUS_BUILD_CALCULATOR=ON >>"$build.log" 2>&1 || { cat "$build.log"; fail "configure failed"; }
cmake --build "$build" --target roller-radius -j2 >>"$build.log" 2>&1 || { cat "$build.log"; fail "calculator build failed"; }
# shellcheck disable=SC2086
got=$(printf '10\n30\n2\n' | $emulator "$build/_deps/valio-build/roller-radius" | tail -n 1)
[ "$got" = "Radius of curvature = 5.2500" ] || fail "roller-radius printed: $got"
echo "taken in through FetchContent, only valio is built and nothing installed"
