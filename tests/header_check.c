/* Compiled by the tests, not built: valio_c.h serves a C99 program too,
 * through the plain calls, with no warning. */
#include "valio/valio_c.h"

int main(void)
{
    double d = 0;
    valio_vin("d", &d, "lf", 0.25, "");
    return valio_vpr("d", &d, "lf\n") < 0;
}
