include("${CMAKE_CURRENT_LIST_DIR}/valio-targets.cmake")
