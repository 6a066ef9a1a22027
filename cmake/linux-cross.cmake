# The part that the toolchain files for Linux on other processors share
# (linux-aarch64.cmake, linux-armhf.cmake, linux-s390x.cmake), each of
# which sets CMAKE_SYSTEM_PROCESSOR, the GNU triple and the qemu-user
# program first.  The compiler is clang for the triple, on Debian's cross
# libraries (libc6-dev-ARCH-cross, libstdc++-12-dev-ARCH-cross,
# libgcc-12-dev-ARCH-cross) and binutils (binutils-TRIPLE): Debian 12's
# cross g++ cannot be installed beside g++-multilib, which the i386 build
# needs, and these can.
set(CMAKE_SYSTEM_NAME Linux)

# The target goes into the flags, not CMAKE_<LANG>_COMPILER_TARGET, so
# that the programs that the tests compile with the configured compiler
# and flags are built for it too.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_FLAGS_INIT --target=${cross_triple})
set(CMAKE_CXX_FLAGS_INIT --target=${cross_triple})

# Libraries, headers and CMake packages come from the cross tree alone, or
# from a prefix given in CMAKE_PREFIX_PATH (valio installed for the
# target, say); programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The archiver and strip of the target's binutils: the host's know only
# x86 objects.  clang finds the target's linker by itself.
find_program(CMAKE_AR ${cross_triple}-ar REQUIRED)
find_program(CMAKE_RANLIB ${cross_triple}-ranlib REQUIRED)
find_program(CMAKE_STRIP ${cross_triple}-strip REQUIRED)
find_program(CMAKE_OBJDUMP ${cross_triple}-objdump)

# Where qemu-user is installed (Debian: qemu-user), CTest runs the
# target's programs with it, their shared libraries taken from the cross
# tree; no binfmt_misc registration is needed.
find_program(QEMU_USER ${cross_qemu})
if(QEMU_USER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_USER} -L /usr/${cross_triple})
endif()
