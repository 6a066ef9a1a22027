# cpack -G DEB makes one Debian package, installed under /usr: the
# calculator and its manual page, and valio for C++ programs (library,
# header, CMake package, pkg-config file, manual page).
set(ROLLER_RADIUS_MAINTAINER "roller-radius maintainers <maintainers@users.noreply.c-seed-08e84eb0.example>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME roller-radius)
set(CPACK_PACKAGE_VENDOR "the roller-radius authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "radius of a convex arc measured over two rollers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "roller-radius asks for the roller diameter, the measurement across the
rollers and the gap below the arc, and prints the radius of curvature of
the arc that rests on the two rollers.
.
The package also holds valio, the C++20 library behind its prompts, for
console dialogues of typed values: a static library, its header, a CMake
package, a pkg-config file and the manual page valio(3).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ROLLER_RADIUS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# For Windows, cpack -G ZIP makes roller-radius-VERSION-win64.zip instead:
# the program, README.md, LICENSE.txt and RUNNING.txt, on running it from
# a Command Prompt or PowerShell, in one folder.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_ARCHIVE_WINDOWS_ZIP_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-prebuild.cmake)
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
