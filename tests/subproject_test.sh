#!/usr/bin/env bash
# Builds tests/subproject, a project that takes valio in through
# FetchContent, and checks that only valio of this project is built and
# nothing of it installed; then asks for the calculator too, whose static
# link must give way to the parent's -fsanitize=address.
#
# usage: subproject_test.sh build-dir source-dir c++-compiler [compiler-flags [linker-flags]]
set -euo pipefail
build=$1/subproject-test source=$2 cxx=$3 flags=${4:-} ldflags=${5:-}
rm -rf "$build"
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

got=$(printf '25\n' | "$build/shop")
[ "$got" = $'Roller [6 mm] ? \nroller 25 mm' ] || fail "shop printed: $got"

cmake --install "$build" --prefix "$build/stage" >/dev/null
installed=$(cd "$build/stage" && find . -type f -o -type l | sort)
[ "$installed" = "$(printf './bin/shop\n./lib/libroller.so')" ] || fail "installed: ${installed//$'\n'/ }"

# Asked for, the calculator builds under the parent's flags and runs.
cmake "$build" -DROLLER_RADIUS_BUILD_CALCULATOR=ON >>"$build.log" 2>&1 || { cat "$build.log"; fail "configure failed"; }
cmake --build "$build" --target roller-radius -j2 >>"$build.log" 2>&1 || { cat "$build.log"; fail "calculator build failed"; }
got=$(printf '10\n30\n2\n' | "$build/_deps/valio-build/roller-radius" | tail -n 1)
[ "$got" = "Radius of curvature = 5.2500" ] || fail "roller-radius printed: $got"
echo "taken in through FetchContent, only valio is built and nothing installed"
