# What differs between the generators of one cpack run, read by cpack for
# each of them (CPACK_PROJECT_CONFIG_FILE).
#
# For Windows, the ZIP holds one folder, roller-radius-VERSION-win64, with
# the files of the install component windows_user; the installer takes
# that component alone, as one whole, so that its files lie in the
# installation folder itself and its uninstaller deletes each of them.
if(CPACK_GENERATOR STREQUAL "NSIS")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 1 project_name)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build_dir};${project_name};windows_user;/")
  set(CPACK_MONOLITHIC_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

# Each generator strips the program as it installs it, and strip stamps a
# Windows program with the time when it ran, unless SOURCE_DATE_EPOCH
# gives another: the time when the build was configured, so that the ZIP
# and the installer hold the same program.
if(DEFINED CPACK_ROLLER_RADIUS_CONFIGURED AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ROLLER_RADIUS_CONFIGURED})
endif()
