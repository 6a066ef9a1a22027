// Compiled by the tests, not built, once for each CASE: case 0 must
// compile, and every other case hands the typed front a literal spec that
// names another type, or one that cannot show it, or a variable of a type
// that valio does not take, which must not.  Each case's line says what it
// must give, "compiles" or "error:" and what the compiler's error must
// hold; tests/CMakeLists.txt reads it there.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "valio/valio.h"

int main()
{
    int n = 0;
    long l = 0;
    float f = 0;
    double d = 0;
    std::string s;
    char text[8] = "abc";
    const char* spec_in_a_variable = "lf";
    void* untyped = &d;
    std::size_t size = 0;
    long long wide = 0;
    const double fixed = 0;
    long double extended = 0;
#if CASE == 0  // compiles
    valio::vin("n", n, "d", 0);
    valio::vin("l", l, "ld", 0);
    valio::vin("f", f, "e", 0, "mm");
    valio::vin("s", s, "s", 0);
    valio::vin("s", s, "s");
    valio::vpr("d", d, "%8.3lf\n");
    valio::vpr("d", d, "%.1lf%%\n");
    // by the address, a literal checked now, a spec in a variable at the call
    valio::vin("d", &d, "lf", 0.25, "mm");
    valio::vpr("d", &d, spec_in_a_variable);
    valio::vin("s", &s, "s", 0);
    // a char array is a text of its size; void* stays untyped
    valio::vin("t", text, "s");
    valio::vpr("t", text, "s\n");
    valio::vin("d", untyped, "anything", 0, "");
#if SIZE_MAX == ULONG_MAX ||                                                                       \
    SIZE_MAX == UINT_MAX  // not on Windows, where it is an unsigned long long
    valio::vpr("size", size, valio::spec_of<std::size_t>);
#endif
    valio::vpr("fixed", fixed, "lf");
#elif CASE == 1   // error: spec_names_a_double_but_the_variable_is_not
    valio::vin("n", n, "lf", 0);
#elif CASE == 2   // error: spec_names_an_int_but_the_variable_is_not
    valio::vin("l", l, "d", 0);
#elif CASE == 3   // error: spec_names_a_float_but_the_variable_is_not
    valio::vpr("d", d, "f");
#elif CASE == 4   // error: spec_names_an_int_but_the_variable_is_not
    valio::vin("s", s, "d", 0);
#elif CASE == 5   // error: spec_names_no_type_at_all
    valio::vpr("f", f, "x");
#elif CASE == 6   // error: spec_is_not_one_directive_that_takes_the_variable
    valio::vin("d", d, "%Lf", 2.0);
#elif CASE == 7   // error: spec_is_not_one_directive_that_takes_the_variable
    valio::vpr("d", d, "%lf %lf");
#elif CASE == 8   // error: spec_is_not_one_directive_that_takes_the_variable
    valio::vin("n", n, "%d%n", 0);
#elif CASE == 9   // error: spec_names_a_double_but_the_variable_is_not
    valio::vpr("N", &n, "lf");
#elif CASE == 10  // error: spec_names_an_unsigned_short_but_the_variable_is_not
    valio::vin("d", &d, "hu", 0, "");
#elif CASE == 11  // error: spec_names_an_int_but_the_variable_is_not
    valio::vin("t", text, "d");
#elif CASE == 12  // error: valio takes variables of types char, std::string
    valio::vin("x", extended, "Lf", 0);
#elif CASE == 13  // error: valio takes variables of types char, std::string
    valio::vin("x", fixed, "lf", 0);
#elif CASE == 14  // error: valio takes variables of types char, std::string
    valio::vpr("x", wide, "lld");
#elif CASE == 15  // error: valio takes variables of types char, std::string
    valio::vin("x", &wide, "lld", 0);
#elif CASE == 16  // error: no valio spec names this type
    valio::vpr("x", untyped, valio::spec_of<long long>);
#endif
    static_cast<void>(wide);
    static_cast<void>(extended);
    static_cast<void>(untyped);
    static_cast<void>(spec_in_a_variable);
    static_cast<void>(size);
}
