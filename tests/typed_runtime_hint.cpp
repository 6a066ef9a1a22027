// Compiled by the tests, not built: a spec held in a variable is not a
// literal, and the compiler's error must point to valio::runtime().
#include "valio/valio.h"

int main(int argc, char** argv)
{
    const char* spec = argc > 1 ? argv[1] : "lf";
    double d = 0;
#if CASE == 0
    valio::vin("d", d, spec, 0);
#else
    valio::vpr("d", d, spec);
#endif
}
