// Compiled by the tests, not built, once for each CASE: case 0 must
// compile, and every other case hands the typed front a literal spec that
// names another type, or one that cannot show it, which must not.  Each
// case's line says what it must give, "compiles" or "error:" and the name
// that the compiler's error must hold; tests/CMakeLists.txt reads it there.
#include <string>

#include "valio/valio.h"

int main()
{
    int n = 0;
    long l = 0;
    float f = 0;
    double d = 0;
    std::string s;
#if CASE == 0  // compiles
    valio::vin("n", n, "d", 0);
    valio::vin("l", l, "ld", 0);
    valio::vin("f", f, "e", 0, "mm");
    valio::vin("s", s, "s", 0);
    valio::vin("s", s, "s");
    valio::vpr("d", d, "%8.3lf\n");
    valio::vpr("d", d, "%.1lf%%\n");
#elif CASE == 1  // error: spec_does_not_name_the_type_of_the_variable
    valio::vin("n", n, "lf", 0);
#elif CASE == 2  // error: spec_does_not_name_the_type_of_the_variable
    valio::vin("l", l, "d", 0);
#elif CASE == 3  // error: spec_does_not_name_the_type_of_the_variable
    valio::vpr("d", d, "f");
#elif CASE == 4  // error: spec_does_not_name_the_type_of_the_variable
    valio::vin("s", s, "d", 0);
#elif CASE == 5  // error: spec_does_not_name_the_type_of_the_variable
    valio::vpr("f", f, "x");
#elif CASE == 6  // error: spec_is_not_one_directive_that_takes_the_variable
    valio::vin("d", d, "%Lf", 2.0);
#elif CASE == 7  // error: spec_is_not_one_directive_that_takes_the_variable
    valio::vpr("d", d, "%lf %lf");
#elif CASE == 8  // error: spec_is_not_one_directive_that_takes_the_variable
    valio::vin("n", n, "%d%n", 0);
#endif
}
