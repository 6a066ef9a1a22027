# cpack -G DEB makes the Debian packages, installed under /usr, one per
# install component as Debian splits a program from a library's
# development files:
#  - roller-radius: the calculator and its manual page;
#  - libvalio-dev: valio for C++ programs: the static library, its header
#    and manual page, a CMake package, a pkg-config file and the examples.
# deb-prebuild.cmake adds to each what Debian asks of a package besides.
if(valio_type STREQUAL SHARED_LIBRARY)
  # Debian would pack the shared library apart, in a package of its own.
  message(STATUS "No Debian packages from this build: they hold a static libvalio")
  return()
endif()
set(ROLLER_RADIUS_MAINTAINER "roller-radius maintainers <maintainers@users.noreply.c-seed-08e84eb0.example>"
    CACHE STRING "Maintainer named in the Debian packages")
set(CPACK_PACKAGE_NAME roller-radius)
set(CPACK_PACKAGE_VENDOR "the roller-radius authors")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ROLLER_RADIUS_MAINTAINER}")
# The first Debian package of each version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL development)
if(TARGET roller-radius)
  list(APPEND CPACK_COMPONENTS_ALL calculator)
endif()

set(CPACK_DEBIAN_CALCULATOR_PACKAGE_NAME roller-radius)
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_CALCULATOR_PACKAGE_SHLIBDEPS ON)  # none when linked statically
set(CPACK_DEBIAN_CALCULATOR_DESCRIPTION "radius of a convex arc measured over two rollers
roller-radius asks for the roller diameter, the measurement across the
rollers and the gap below the arc, and prints the radius of curvature of
the arc that rests on the two rollers.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvalio-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "typed console values under printf-like conversion specs
valio is a C++20 library for console dialogues of typed values: each call
gives a label, a variable, a printf-like spec naming the variable's type,
a default and a units text. It prompts with the default, reads the reply
or keeps the default, and shows values with the fewest decimals that
reproduce them, in engineering notation or with grouped digits.
.
This package holds the static library, its header, a CMake package, a
pkg-config file, the manual page valio(3) and example programs.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# For Windows, cpack makes roller-radius-VERSION-win64.zip and the
# installer roller-radius-VERSION-win64.exe, from the same files: the
# program, README.txt, LICENSE.txt and roller-radius.svg (install.cmake).
# The installer is NSIS's, whose makensis runs on Linux too, from the
# template cmake/nsis/NSIS.template.in: for the user alone, with no
# administrator, under the user's programs folder, with an entry in the
# Start menu and an uninstaller in "Apps and features".
if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_COMPONENTS_ALL windows_user)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_ARCHIVE_WINDOWS_USER_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-generators.cmake)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY roller-radius)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY roller-radius)
  set(CPACK_NSIS_DISPLAY_NAME roller-radius)
  set(CPACK_NSIS_PACKAGE_NAME "roller-radius ${PROJECT_VERSION}")
  set(CPACK_ROLLER_RADIUS_START_MENU_ENTRY "Roller radius")
  string(TIMESTAMP CPACK_ROLLER_RADIUS_CONFIGURED "%s" UTC)
else()
  # Installed into the staging folder as DESTDIR, under the prefix /usr
  # itself, for which valio.pc is then written.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-prebuild.cmake)
  set(CPACK_GENERATOR DEB)
  # The packages are of the processor that the build is for, which a
  # cross build's is not the machine's: dpkg-architecture names its Debian
  # architecture from the compiler's multiarch triple (aarch64-linux-gnu is
  # arm64, arm-linux-gnueabihf armhf).  Without dpkg-dev, cpack asks dpkg.
  if(CMAKE_LIBRARY_ARCHITECTURE)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE deb_arch_failed)
    if(NOT deb_arch_failed AND deb_arch)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
    endif()
  endif()
endif()
include(CPack)
