# Cross-compiles for 64-bit IBM Z Linux (s390x), a big-endian machine, on
# which valio's tests check that no byte order is taken for granted.  With
# Debian's packages clang, binutils-s390x-linux-gnu, libc6-dev-s390x-cross,
# libstdc++-12-dev-s390x-cross and libgcc-12-dev-s390x-cross
# (tools/setup-debian.sh s390x):
#
#     cmake -B build-s390x --toolchain cmake/linux-s390x.cmake
#
# Where qemu-user is installed, CTest runs the programs with qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triple s390x-linux-gnu)
set(cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
