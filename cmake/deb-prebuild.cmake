# Run by cpack on the staged tree of each Debian package before it packs
# it: Debian names the documents folder after the package and keeps the
# manual pages compressed; it wants a Debian changelog, made here from
# CHANGELOG.md; and lintian reads the package's overrides from it.
string(TIMESTAMP today "%a, %d %b %Y %H:%M:%S +0000" UTC)  # SOURCE_DATE_EPOCH, when set
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(usr ${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_INSTALL_PREFIX})
  set(doc ${usr}/share/doc/${package})
  file(GLOB installed_doc ${usr}/share/doc/*)
  if(NOT installed_doc STREQUAL doc)
    file(RENAME ${installed_doc} ${doc})
  endif()
  execute_process(COMMAND awk -v package=${package} -v release=${CPACK_DEBIAN_PACKAGE_RELEASE}
                          -v maintainer=${CPACK_DEBIAN_PACKAGE_MAINTAINER} -v today=${today}
                          -f ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.awk
                          ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md
                  OUTPUT_FILE ${doc}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE pages ${usr}/share/man/*)
  foreach(f ${pages} ${doc}/changelog.Debian)
    execute_process(COMMAND gzip -9n ${f} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${package}.lintian-overrides
                 ${usr}/share/lintian/overrides/${package} COPYONLY)
endforeach()
