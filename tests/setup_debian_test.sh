#!/usr/bin/env bash
# tools/setup-debian.sh as a fresh Debian machine runs it, simulated: dpkg
# sees only the base system (the packages of priority required, and what
# apt adds to make them whole), and apt-get, in place of installing,
# says what it would install from the package lists of this machine.  So
# each task is held to what it pulls in: the Windows build the cross
# compiler and NSIS and no Wine, its tests Wine and GoogleTest's sources.
# Every install waits for dpkg's lock, and the update is tried again while
# another holds the lock of the package lists, and only then.
#
# usage: setup_debian_test.sh source-dir
set -euo pipefail
setup=$1/tools/setup-debian.sh
fail() { echo "setup_debian: $*" >&2; exit 1; }
for tool in apt-get apt-cache dpkg-query; do
	command -v $tool >/dev/null || { echo "skipped: no $tool here"; exit 77; }
done
apt-cache show --no-all-versions nsis wine >/dev/null 2>&1 ||
	{ echo "skipped: apt's package lists do not know nsis and wine (apt-get update)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
real_apt_get=$(command -v apt-get)

# The base system, as dpkg's status of installed packages.
mkdir "$work/dpkg" "$work/bin"
base=$work/dpkg/status
awk -v RS= -v ORS='\n\n' '/\nStatus: install ok installed/ && (/\nPriority: required/ || /\nEssential: yes/)' \
	/var/lib/dpkg/status >"$base"
simulate() { "$real_apt_get" -s -o Dir::State::status="$base" -o Dir::State::extended_states=/dev/null "$@"; }
mapfile -t whole < <(simulate -f install 2>/dev/null | awk '/^Inst / { print $2 }')
[ ${#whole[@]} -eq 0 ] ||
	apt-cache show --no-all-versions "${whole[@]}" |
	awk -v RS= -v ORS='\n\n' '{ print $0 "\nStatus: install ok installed" }' >>"$base"
simulate check >/dev/null 2>&1 || fail "no whole base system to simulate on"

# apt-get, simulated: an update does nothing, but fails as $work/update
# says first ("lock": the lists' lock is held, once; "fails": it fails);
# an install lists in $work/installed what it would install.  Each call's
# arguments go to $work/calls, and what it would remove to $work/removed.
cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
set -euo pipefail
printf '%s\n' "\$*" >>"$work/calls"
case " \$* " in
*" update "*)
	case \$(cat "$work/update" 2>/dev/null) in
	lock)
		rm "$work/update"
		echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
		exit 100 ;;
	fails) echo "E: The repository is not signed." >&2; exit 100 ;;
	esac ;;
*" install "*)
	args=()
	for arg in "\$@"; do [ "\$arg" = -y ] || args+=("\$arg"); done
	"$real_apt_get" -s -o Dir::State::status="$base" -o Dir::State::extended_states=/dev/null "\${args[@]}" |
		awk -v removed="$work/removed" '/^Inst / { print \$2 } /^Remv / { print \$2 >removed }' >"$work/installed" ;;
esac
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"  # when the test is not run as root
chmod +x "$work/bin/apt-get" "$work/bin/sudo"

# run TASK [UPDATE]: the task on the base system, its update failing first
# as UPDATE says; leaves what it would install in $work/installed.
run() {
	rm -f "$work/calls" "$work/installed" "$work/removed"
	printf '%s' "${2:-}" >"$work/update"
	PATH=$work/bin:$PATH DPKG_ADMINDIR=$work/dpkg "$setup" "$1" >"$work/out" 2>&1 ||
		{ cat "$work/out" >&2; fail "$1 failed"; }
	[ -s "$work/installed" ] || fail "$1 installs nothing"
	[ ! -s "$work/removed" ] || fail "$1 removes $(xargs <"$work/removed")"
	grep -q -- "install .*-o DPkg::Lock::Timeout=[1-9]" "$work/calls" || fail "$1 does not wait for dpkg's lock"
}

# has TASK PACKAGE...: the task installs each package.
has() {
	local task=$1 pkg
	shift
	for pkg; do grep -qx -- "$pkg" "$work/installed" || fail "$task does not install $pkg"; done
}

# lacks TASK PATTERN...: the task installs no package whose whole name
# matches a pattern (grep's).
lacks() {
	local task=$1 pattern
	shift
	for pattern; do
		! grep -x -- "$pattern" "$work/installed" || fail "$task installs the above, but should not"
	done
}

wine_packages=('wine.*' 'libwine.*')
run calculator
has calculator g++ cmake make
lacks calculator 'g++-mingw-w64.*' nsis googletest "${wine_packages[@]}"
echo "calculator installs: $(xargs <"$work/installed")"

run windows
has windows g++ cmake make g++-mingw-w64-x86-64-posix nsis
lacks windows googletest "${wine_packages[@]}"
echo "windows installs: $(xargs <"$work/installed")"

run windows-tests
has windows-tests g++-mingw-w64-x86-64-posix nsis googletest wine
echo "windows-tests installs: $(xargs <"$work/installed")"

# Debian 12's cross g++ for ARM would take g++-multilib away: the ARM
# builds use clang on the cross libraries, which stand beside it.
run arm
has arm clang qemu-user libstdc++-12-dev-arm64-cross libstdc++-12-dev-armhf-cross
lacks arm 'g++-12-.*-linux-gnu.*' 'gcc-12-.*-linux-gnu.*'
echo "arm installs: $(xargs <"$work/installed")"

run ci
has ci g++-mingw-w64-x86-64-posix nsis googletest wine libgtest-dev shellcheck g++-multilib \
	libstdc++-12-dev-arm64-cross libstdc++-12-dev-s390x-cross qemu-user

# The update waits while another holds the lock of the package lists (the
# first update fails so, and the set-up goes on), and fails at once on any
# other error.
run windows lock
printf 'fails' >"$work/update"
status=0
PATH=$work/bin:$PATH DPKG_ADMINDIR=$work/dpkg timeout 60 "$setup" windows >"$work/out" 2>&1 || status=$?
[ $status -ne 124 ] || fail "a failing update is tried again"
[ $status -ne 0 ] || fail "a failing update does not fail the set-up"
grep -q "not signed" "$work/out" || fail "the update's error is not told"
echo "each task installs what it needs, and waits for the package manager's lock"
