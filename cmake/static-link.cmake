# Whether a C++ program links with -static under the flags that the
# calculator's link meets: the compiler's, the linker's and this
# directory's options.  Not every set of them allows it (g++ refuses
# -static next to -fsanitize=address, and a library may have no static
# archive), so a trial link decides, afresh at each configure because the
# flags may have changed.
include(CheckCXXSourceCompiles)

function(roller_radius_links_statically result)
  get_directory_property(compile_options COMPILE_OPTIONS)
  get_directory_property(link_options LINK_OPTIONS)
  list(JOIN compile_options " " CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static ${link_options})
  unset(ROLLER_RADIUS_LINKS_STATICALLY CACHE)
  check_cxx_source_compiles([[
#include <cmath>
#include <cstdio>
#include <string>
int main(int argc, char** argv)
{
    std::string s(argv[0]);
    std::printf("%s %f", s.c_str(), std::log10(argc));
}
]] ROLLER_RADIUS_LINKS_STATICALLY)
  set(${result} ${ROLLER_RADIUS_LINKS_STATICALLY} PARENT_SCOPE)
endfunction()
