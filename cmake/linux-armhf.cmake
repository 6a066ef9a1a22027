# Cross-compiles for 32-bit ARM Linux with hardware floating point
# (armhf: ARMv7 with VFPv3-D16, as Debian's armhf is): a Raspberry Pi 2 or
# later with a 32-bit system such as Raspberry Pi OS.  With Debian's
# packages clang, binutils-arm-linux-gnueabihf, libc6-dev-armhf-cross,
# libstdc++-12-dev-armhf-cross and libgcc-12-dev-armhf-cross
# (tools/setup-debian.sh arm):
#
#     cmake -B build-armhf --toolchain cmake/linux-armhf.cmake
#
# Where qemu-user is installed, CTest runs the programs with qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(cross_triple arm-linux-gnueabihf)
set(cross_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
