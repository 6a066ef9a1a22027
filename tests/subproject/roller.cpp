// The shop's own roller code, in a shared library, asking through valio.
#include <valio/valio.h>

double roller_diameter()
{
    double d = 0;
    valio::vin("Roller", d, "lf", 6, "mm");
    return d;
}
