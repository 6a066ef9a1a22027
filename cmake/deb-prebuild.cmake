# Run by cpack on the staged tree before it makes the Debian package: the
# manual pages compressed, as Debian keeps them, and the changelog that
# every Debian package carries.
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(doc ${root}/usr/share/doc/${CPACK_PACKAGE_NAME})
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)  # SOURCE_DATE_EPOCH, when set
file(WRITE ${doc}/changelog "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) stable; urgency=medium

  * Built from the roller-radius sources, version ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
file(GLOB_RECURSE pages ${root}/usr/share/man/*)
foreach(f ${pages} ${doc}/changelog)
  execute_process(COMMAND gzip -9n ${f} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
