# Two install components, which Debian packs apart (package.cmake):
#  - development: valio for those who build programs with it: the library,
#    its headers (C++ and C) and manual page, a CMake package
#    (find_package(valio), target valio::valio), a pkg-config file and the
#    example programs;
#  - calculator: roller-radius and its manual page, when it is built.
# cmake --install installs both.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(valio_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/valio)
set(valio_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/valio)
install(TARGETS valio EXPORT valio-targets COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/valio/valio.h ${PROJECT_SOURCE_DIR}/valio/valio_c.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/valio COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/valio.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT development)
install(EXPORT valio-targets NAMESPACE valio:: DESTINATION ${valio_cmakedir} COMPONENT development)
# Before 1.0 each minor version may break what the one before it offered,
# so find_package(valio 0.2) takes 0.2.x alone, as the soname does.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/valio-config-version.cmake
                                 COMPATIBILITY SameMinorVersion)
# The C++ runtime that a static libvalio needs where a C compiler links it:
# the C++ libraries among those that the C++ compiler links by itself.
set(valio_cxx_runtime "")
foreach(lib IN LISTS CMAKE_CXX_IMPLICIT_LINK_LIBRARIES)
  if(lib MATCHES "^(stdc\\+\\+|c\\+\\+|c\\+\\+abi|m)$")
    list(APPEND valio_cxx_runtime ${lib})
  endif()
endforeach()
list(REMOVE_DUPLICATES valio_cxx_runtime)
configure_file(${PROJECT_SOURCE_DIR}/cmake/valio-config.cmake.in
               ${PROJECT_BINARY_DIR}/valio-config.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/valio-config.cmake
              ${PROJECT_BINARY_DIR}/valio-config-version.cmake DESTINATION ${valio_cmakedir}
        COMPONENT development)
set(valio_pc_runtime "")
if(valio_type STREQUAL STATIC_LIBRARY)
  list(TRANSFORM valio_cxx_runtime PREPEND " -l" OUTPUT_VARIABLE valio_pc_runtime)
  list(JOIN valio_pc_runtime "" valio_pc_runtime)
endif()
# The paths in valio.pc are those of the prefix it is installed under,
# known only when it is installed (cmake --install --prefix, or /usr for
# the Debian packages): pkg-config drops -I/usr/include and -L/usr/lib as
# system folders only when they are written so.
install(CODE "set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
set(PROJECT_VERSION \"${PROJECT_VERSION}\")
set(valio_pc_runtime \"${valio_pc_runtime}\")
configure_file(\"${PROJECT_SOURCE_DIR}/cmake/valio.pc.in\" \"${PROJECT_BINARY_DIR}/valio.pc\" @ONLY)"
        COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/valio.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/examples/dialogue.cpp ${PROJECT_SOURCE_DIR}/examples/dialogue.c
              ${PROJECT_SOURCE_DIR}/examples/list.cpp
        DESTINATION ${valio_docdir}/examples COMPONENT development)
# Debian's place for the licence; elsewhere it is the licence text among
# the documents all the same.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${valio_docdir} RENAME copyright
        COMPONENT development)

if(TARGET roller-radius)  # built for the tests too
  # Linked to a shared libvalio, it finds it wherever the tree is installed.
  if(valio_type STREQUAL SHARED_LIBRARY)
    file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(roller-radius PROPERTIES INSTALL_RPATH $ORIGIN/${bin_to_lib})
  endif()
  install(TARGETS roller-radius COMPONENT calculator)
  install(FILES ${PROJECT_BINARY_DIR}/roller-radius.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT calculator)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
          COMPONENT calculator)
endif()

# For a Windows PC, cpack makes a ZIP and an installer of the program
# alone, with what its user reads beside it (package.cmake): a README.txt
# of the user's own and the licence, both with CR LF line ends for
# Notepad, and the figure, which Windows opens in the browser.
if(WIN32 AND TARGET roller-radius)
  set(user_docs ${PROJECT_BINARY_DIR}/windows-user)
  configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt.in ${user_docs}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${user_docs}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS roller-radius RUNTIME DESTINATION . COMPONENT windows_user EXCLUDE_FROM_ALL)
  install(FILES ${user_docs}/README.txt ${user_docs}/LICENSE.txt ${PROJECT_SOURCE_DIR}/docs/roller-radius.svg
          DESTINATION . COMPONENT windows_user EXCLUDE_FROM_ALL)
endif()
