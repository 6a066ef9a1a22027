# valio's library, header and manual page, a CMake package
# (find_package(valio), target valio::valio) and a pkg-config file; the
# calculator and its manual page when it is built.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(valio_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/valio)
install(TARGETS valio EXPORT valio-targets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/valio/valio.h ${PROJECT_SOURCE_DIR}/valio/valio_c.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/valio)
install(FILES ${PROJECT_BINARY_DIR}/valio.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(EXPORT valio-targets NAMESPACE valio:: DESTINATION ${valio_cmakedir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/valio-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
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
              ${PROJECT_BINARY_DIR}/valio-config-version.cmake DESTINATION ${valio_cmakedir})
# Relative to its own folder, so that the installed tree can be moved.
file(RELATIVE_PATH valio_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
set(valio_pc_runtime "")
if(valio_type STREQUAL STATIC_LIBRARY)
  list(TRANSFORM valio_cxx_runtime PREPEND " -l" OUTPUT_VARIABLE valio_pc_runtime)
  list(JOIN valio_pc_runtime "" valio_pc_runtime)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/valio.pc.in ${PROJECT_BINARY_DIR}/valio.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/valio.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET roller-radius)  # built for the tests too
  # Linked to a shared libvalio, it finds it wherever the tree is installed.
  if(valio_type STREQUAL SHARED_LIBRARY)
    file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(roller-radius PROPERTIES INSTALL_RPATH $ORIGIN/${bin_to_lib})
  endif()
  install(TARGETS roller-radius)
  install(FILES ${PROJECT_BINARY_DIR}/roller-radius.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Debian's place for the licence; elsewhere it is the package's licence
# text among its documents all the same.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# For a Windows PC, cpack -G ZIP takes the program alone, with what its
# user reads beside it (package.cmake).
if(WIN32 AND TARGET roller-radius)
  configure_file(${PROJECT_SOURCE_DIR}/docs/running-on-windows.txt.in
                 ${PROJECT_BINARY_DIR}/RUNNING.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS roller-radius RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/RUNNING.txt ${PROJECT_SOURCE_DIR}/README.md DESTINATION .
          COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt
          COMPONENT windows_zip EXCLUDE_FROM_ALL)
endif()
