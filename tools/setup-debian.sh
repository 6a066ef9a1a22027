#!/usr/bin/env bash
# Installs the Debian packages that a task needs and the machine lacks, and
# nothing when it has them all.  The README's commands and .ci/run call it
# first, so that they work on a fresh Debian 12 with only the base system.
# Installing needs root, or sudo.
#
# usage: tools/setup-debian.sh calculator|tests|package|windows|windows-tests|arm|s390x|ci
set -euo pipefail

# Each task needs its own packages and those of the tasks above it.
calculator=(g++ cmake make)
tests=("${calculator[@]}" libgtest-dev pkgconf groff-base man-db locales libfuse3-dev fuse3)
package=("${tests[@]}" dpkg-dev file)
# The Windows build: MinGW-w64 with POSIX threads, and NSIS for the
# installer beside the ZIP.  Its tests add GoogleTest's sources to build
# them with and Wine to run them.
windows=("${calculator[@]}" g++-mingw-w64-x86-64-posix nsis)
windows_tests=("${windows[@]}" googletest wine)
# Linux on other processors (cmake/linux-*.cmake): clang, which targets
# them all, on Debian's cross C and C++ libraries and binutils, with
# GoogleTest's sources, and qemu-user to run the tests.  Debian 12's cross
# g++ would remove g++-multilib; these stand beside it.
cross() {
	local arch=$1 triple=$2
	echo "binutils-$triple libc6-dev-$arch-cross libstdc++-12-dev-$arch-cross libgcc-12-dev-$arch-cross"
}
# shellcheck disable=SC2207  # the names hold no blanks
arm=("${package[@]}" clang googletest qemu-user $(cross arm64 aarch64-linux-gnu)
	$(cross armhf arm-linux-gnueabihf))
# shellcheck disable=SC2207
s390x=("${tests[@]}" clang googletest qemu-user $(cross s390x s390x-linux-gnu))
ci=("${package[@]}" "${windows_tests[@]}" "${arm[@]}" "${s390x[@]}" git lintian clang libclang-rt-14-dev
	clang-tidy clang-format cppcheck g++-multilib libc++-14-dev libc++abi-14-dev valgrind time
	shellcheck)

case ${1:-} in
calculator) wanted=("${calculator[@]}") ;;
tests) wanted=("${tests[@]}") ;;
package) wanted=("${package[@]}") ;;
windows) wanted=("${windows[@]}") ;;
windows-tests) wanted=("${windows_tests[@]}") ;;
arm) wanted=("${arm[@]}") ;;
s390x) wanted=("${s390x[@]}") ;;
ci) wanted=("${ci[@]}") ;;
*) echo "usage: $0 calculator|tests|package|windows|windows-tests|arm|s390x|ci" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
	dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
	as_root=()
elif command -v sudo >/dev/null; then
	as_root=(sudo)
else
	echo "$0: these Debian packages are missing: ${missing[*]}" >&2
	echo "$0: install them as root (apt-get install ${missing[*]}), then run this again" >&2
	exit 1
fi
echo "installing: ${missing[*]}"
# Another install (a fresh machine's unattended upgrades) may hold the
# package manager's lock: apt-get waits for dpkg's lock as long as
# DPkg::Lock::Timeout says, and the update, which does not wait for the
# lock of the package lists, is tried again while that lock is held.
lock_wait=600
for ((waited = 0; ; waited += 2)); do
	out=$("${as_root[@]}" env LC_ALL=C apt-get update -q 2>&1) && break
	if [[ $out != *"Could not get lock"* ]] || ((waited >= lock_wait)); then
		printf '%s\n' "$out" >&2
		exit 1
	fi
	sleep 2
done
printf '%s\n' "$out"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
	apt-get install -y -q -o DPkg::Lock::Timeout=$lock_wait --no-install-recommends "${missing[@]}"
