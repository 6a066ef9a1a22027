// Compiled by the tests, not built, once for each CASE: a spec held in a
// variable is not a literal, and the compiler's error must point to
// valio::runtime().  Each case's line says the name that the error must
// hold; tests/CMakeLists.txt reads it there.
#include "valio/valio.h"

int main(int argc, char** argv)
{
    const char* spec = argc > 1 ? argv[1] : "lf";
    double d = 0;
#if CASE == 0  // error: spec_known_only_at_run_time_needs_valio_runtime
    valio::vin("d", d, spec, 0);
#elif CASE == 1  // error: spec_known_only_at_run_time_needs_valio_runtime
    valio::vpr("d", d, spec);
#endif
}
