# Cross-compiles for 64-bit ARM Linux (arm64): a Raspberry Pi 3, 4 or 5
# with a 64-bit system, an ARM laptop or server.  With Debian's packages
# clang, binutils-aarch64-linux-gnu, libc6-dev-arm64-cross,
# libstdc++-12-dev-arm64-cross and libgcc-12-dev-arm64-cross
# (tools/setup-debian.sh arm):
#
#     cmake -B build-aarch64 --toolchain cmake/linux-aarch64.cmake
#
# Where qemu-user is installed, CTest runs the programs with qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triple aarch64-linux-gnu)
set(cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
