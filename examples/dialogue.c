/* Cutting speed at the lathe, in C: three prompts and two results. */
#include <stdio.h>

#include <valio/valio_c.h>

int main(void)
{
    char part[VALIO_TEXT_SIZE] = "flange"; /* a text's default is its current value */
    double diameter = 0;
    int rpm = 0;
    double speed;
    valio_vin("Part", part, "s", 0, "");                /* Part [flange] ? */
    valio_vin("Diameter", &diameter, "lf", 40, "mm");   /* Diameter [40 mm] ? */
    valio_vin("Spindle speed", &rpm, "d", 1200, "rpm"); /* Spindle speed [1,200 rpm] ? */

    speed = 3.141592653589793 * diameter * rpm / 1000; /* m/min */
    printf("\n");
    valio_vpr("Part", part, "s\n");
    valio_vpr("Cutting speed", &speed, "%.1lf m/min\n"); /* Cutting speed = 150.8 m/min */
    return fflush(stdout) == 0 && ferror(stdout) == 0 ? 0 : 1;
}
