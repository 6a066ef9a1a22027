# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-posix):
#
#     cmake -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
#
# The posix flavour has the C++ threads that the tests use.  Where Wine is
# installed, CTest runs the Windows programs with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

# Libraries, headers and CMake packages come from the MinGW tree alone, or
# from a prefix given in CMAKE_PREFIX_PATH (valio installed for MinGW, say);
# programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A Windows PC has none of MinGW's runtime DLLs (libstdc++, libgcc,
# winpthread), so every program is linked statically: it runs with nothing
# beside it, under Wine too.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(WINE wine)
if(WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE})
endif()
