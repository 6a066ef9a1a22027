#!/usr/bin/env bash
# Installs the build with the README's command into a scratch home, then
# builds the README's program against that installed package alone, once
# with the README's CMake commands and once with its pkg-config commands,
# as the README writes them, and runs both.  The configured compiler and
# flags stand in for the README's g++ and for cmake's defaults.
#
# Given the Debian packages, it checks each package's fields, its files
# and its Debian changelog, and installs the packages' files instead,
# unpacked under the scratch home's ~/.local as they are under /usr.
#
# Built for another processor, the programs run under $EMULATOR
# (qemu-user): the installed calculator, and the program that each of the
# README's commands builds and then runs.
#
# usage: [EMULATOR=qemu-aarch64...] package_test.sh build-dir source-dir c++-compiler [compiler-flags [linker-flags [package.deb...]]]
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) cxx=$3 flags=${4:-} ldflags=${5:-}
debs=("${@:6}")
work=$build/package-test
rm -rf "$work"
mkdir -p "$work/home" "$work/project" "$work/cmake" "$work/pkg-config"
fail() { echo "package: $*" >&2; exit 1; }
block() { "$source/tests/readme_block.sh" "$source/README.md" "$1"; }

# What each part installs; Debian keeps its manual pages compressed, and
# names a package's documents folder after the package.
calculator() {
	echo bin/roller-radius share/man/man1/roller-radius.1 "share/doc/$1/copyright"
}
development() {
	echo include/valio/valio.h include/valio/valio_c.h lib/cmake/valio/valio-config.cmake \
		lib/pkgconfig/valio.pc share/man/man3/valio.3 "share/doc/$1/copyright" \
		"share/doc/$1/examples/dialogue.cpp" "share/doc/$1/examples/dialogue.c" \
		"share/doc/$1/examples/list.cpp"
}
# has ROOT FILE...: each file is installed under ROOT
has() {
	local root=$1 f
	shift
	for f in "$@"; do
		[ -e "$root/$f" ] || [ -e "$root/$f.gz" ] || fail "not installed: $f"
	done
}

# check_deb DEB PART OTHER-PART: its fields, that it holds its part's files
# and none of the other's but its documents, under /usr alone, and its
# Debian changelog, made from CHANGELOG.md, with an entry per version
check_deb() {
	local deb=$1 package root changelog versions
	package=$(dpkg-deb -f "$deb" Package)
	for field in Version Maintainer Description; do
		[ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field in $deb"
	done
	root=$work/$package
	dpkg-deb -x "$deb" "$root"
	[ "$(find "$root" -mindepth 1 -maxdepth 1)" = "$root/usr" ] || fail "$deb installs beside /usr"
	# shellcheck disable=SC2046  # one argument per file
	has "$root/usr" $("$2" "$package")
	for f in $("$3" "$package"); do
		[[ $f == share/doc/* ]] || [ ! -e "$root/usr/$f" ] || fail "$deb holds $f"
	done
	[ -e "$root/usr/share/lintian/overrides/$package" ] || fail "$deb has no lintian overrides"
	changelog=$work/$package.changelog
	gzip -dc "$root/usr/share/doc/$package/changelog.Debian.gz" >"$changelog"
	versions=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 | sed -n 's/^Version: //p')
	[ "${versions%%$'\n'*}" = "$(dpkg-deb -f "$deb" Version)" ] ||
		fail "$deb's changelog starts at ${versions%%$'\n'*}"
	[ "$(wc -l <<<"$versions")" = "$(grep -c '^## ' "$source/CHANGELOG.md")" ] ||
		fail "$deb's changelog has not an entry for each version of CHANGELOG.md"
	dpkg-deb -x "$deb" "$work/root"
}

export HOME=$work/home
prefix=$HOME/.local
if [ ${#debs[@]} -eq 0 ]; then
	# The README's install command, run where its build folder is this one.
	ln -s "$build" "$work/project/build"
	(cd "$work/project" && eval "$(block install)") >/dev/null
	# shellcheck disable=SC2046  # one argument per file
	has "$prefix" $(calculator roller-radius) $(development valio)
else
	for deb in "${debs[@]}"; do
		case $(dpkg-deb -f "$deb" Package) in
		roller-radius) check_deb "$deb" calculator development ;;
		libvalio-dev) check_deb "$deb" development calculator ;;
		*) fail "$deb is none of roller-radius and libvalio-dev" ;;
		esac
	done
	[ ${#debs[@]} -eq 2 ] || fail "two packages wanted, roller-radius and libvalio-dev: ${debs[*]}"
	ln -s "$work/root/usr" "$prefix"
fi
# man 3 valio finds the installed page and shows it without a warning.
page=$(MANWIDTH=80 man --warnings -E UTF-8 -M "$prefix/share/man" 3 valio 2>"$work/man-warnings")
[ ! -s "$work/man-warnings" ] || fail "man 3 valio: $(cat "$work/man-warnings")"
[[ $page == *"VALIO(3)"*"vin"* ]] || fail "man 3 valio showed: $page"

# Linked to a shared libvalio, it finds the installed one by itself.
# shellcheck disable=SC2086  # the emulator may be a command with its arguments
if ! got=$(printf '10\n30\n2\n' | ${EMULATOR:-} "$prefix/bin/roller-radius" 2>&1) ||
	[[ $got != *"Radius of curvature = 5.2500" ]]; then
	fail "the installed roller-radius printed: $got"
fi

version=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --modversion valio)
for deb in "${debs[@]}"; do
	[ "$(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" = "$version" ] || fail "$deb is not version $version"
done
# valio.pc names its folders from the prefix, not from its own folder, so
# that pkg-config tells the system's include folder and leaves it out.
pc=$prefix/lib/pkgconfig/valio.pc
! grep -n '/\.\./' "$pc" || fail "valio.pc goes through '..'"
if [ ${#debs[@]} -gt 0 ]; then
	cflags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags valio)
	[ -z "${cflags// /}" ] || fail "pkg-config --cflags valio gives $cflags for /usr/include"
	# The README's pkg-config command then finds the unpacked /usr.
	export PKG_CONFIG_SYSROOT_DIR=$work/root
fi
if [ -e "$prefix/lib/libvalio.so" ]; then
	# The soname carries the major and minor versions, since before 1.0 a
	# minor version may change the ABI; only valio's API is exported, in
	# C++ and in C.
	soname=$(objdump -p "$prefix/lib/libvalio.so" | awk '$1 == "SONAME" { print $2 }')
	[ "$soname" = "libvalio.so.${version%.*}" ] || fail "soname $soname for version $version"
	exported=$(nm -D --defined-only -C "$prefix/lib/libvalio.so" | cut -d' ' -f3-)
	others=$(grep -vE '^(valio::|valio_[a-z_]+$)' <<<"$exported" || true)
	[ -z "$others" ] || fail "libvalio.so exports more than valio's API: $others"
	# In C++ the header's templates and inline calls reach the rest.
	for f in cf ndec flush detail::show detail::enter; do
		grep -q "^valio::$f(" <<<"$exported" || fail "libvalio.so does not export valio::$f"
	done
	for f in cf ndec vpr vin; do
		grep -qx "valio_$f" <<<"$exported" || fail "libvalio.so does not export valio_$f"
		[ "$f" = ndec ] || grep -qx "valio_f$f" <<<"$exported" || fail "libvalio.so does not export valio_f$f"
	done
	export LD_LIBRARY_PATH=$prefix/lib
else
	[ -e "$prefix/lib/libvalio.a" ] || fail "not installed: lib/libvalio.a or lib/libvalio.so"
fi

# The README's program is the example that the build compiles, and its
# excerpt of the other example is that example's code.
block examples/dialogue.cpp >"$work/app.cpp"
cmp -s "$work/app.cpp" "$source/examples/dialogue.cpp" ||
	fail "the README's program differs from examples/dialogue.cpp"
excerpt=$(block examples/list.cpp)
[[ $(<"$source/examples/list.cpp") == *"$excerpt"* ]] ||
	fail "the README's excerpt of examples/list.cpp is not in that file"
cp "$work/app.cpp" "$work/cmake/"
cp "$work/app.cpp" "$work/pkg-config/"
block CMakeLists.txt >"$work/cmake/CMakeLists.txt"

expected='Part [flange] ? Diameter [40 mm] ? Spindle speed [1,200 rpm] ? 
Part = shaft
Cutting speed = 94.2 m/min'
run() {
	local got commands
	commands=$(block "$1-build")
	if [ -n "${EMULATOR:-}" ]; then
		[[ $commands =~ \&\&\ (build/app|\./app)$ ]] || fail "the README's $1 commands do not end in running app"
		commands="${commands%"${BASH_REMATCH[1]}"}\$EMULATOR ${BASH_REMATCH[1]}"
	fi
	got=$(cd "$work/$1" && printf 'shaft\n25\n\n' | eval "$commands" 2>&1) ||
		{ printf '%s\n' "$got" >&2; fail "the README's $1 commands failed"; }
	# What the build tools print comes first; the program's dialogue ends it.
	[[ $got == *"$expected" ]] || { printf '%s\n' "$got" >&2; fail "the $1 build printed the above"; }
}
export CXX=$cxx CXXFLAGS=$flags LDFLAGS=$ldflags
run cmake
# shellcheck disable=SC2086  # the flags are separate words
g++() { "$cxx" $flags $ldflags "$@"; }
run pkg-config

# The same program in C, through the C interface, against the same package;
# $CC and $CFLAGS name the C compiler and flags of the build.
block examples/dialogue.c | cmp -s - "$source/examples/dialogue.c" ||
	fail "the README's C program differs from examples/dialogue.c"
mkdir -p "$work/c-cmake" "$work/c-pkg-config"
cp "$source/examples/dialogue.c" "$work/c-cmake/app.c"
cp "$source/examples/dialogue.c" "$work/c-pkg-config/app.c"
block CMakeLists-c.txt >"$work/c-cmake/CMakeLists.txt"
c_compiler=${CC:-cc} c_flags=${CFLAGS:-}
export CC=$c_compiler CFLAGS=$c_flags
run c-cmake
# shellcheck disable=SC2086  # the flags are separate words
cc() { command "$c_compiler" $c_flags -Wall -Wextra -Wpedantic -Werror $ldflags "$@"; }
run c-pkg-config
echo "valio $version installs and builds C++ and C programs through CMake and pkg-config as the README says"
