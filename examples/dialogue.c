/* Cutting speed at the lathe, in C: three prompts and two results, each
 * checked against the type of its variable (C11). */
#include <stdio.h>

#include <valio/valio_c.h>

int main(void)
{
    char part[VALIO_TEXT_SIZE] = "flange"; /* a text's default is its current value */
    double diameter = 0;
    int rpm = 0;
    double speed;
    valio_vin_text("Part", part, sizeof part, "s");    /* Part [flange] ? */
    valio_in("Diameter", &diameter, "lf", 40, "mm");   /* Diameter [40 mm] ? */
    valio_in("Spindle speed", &rpm, "d", 1200, "rpm"); /* Spindle speed [1,200 rpm] ? */

    speed = 3.141592653589793 * diameter * rpm / 1000; /* m/min */
    printf("\n");
    valio_out("Part", part, "s\n");
    valio_out("Cutting speed", &speed, "%.1lf m/min\n"); /* Cutting speed = 150.8 m/min */
    return fflush(stdout) == 0 && ferror(stdout) == 0 ? 0 : 1;
}
