// Cutting speed at the lathe: three typed prompts and two results.
#include <cstdio>
#include <string>

#include <valio/valio.h>

int main()
{
    std::string part = "flange";  // a text's default is its current value
    double diameter = 0;
    int rpm = 0;
    valio::vin("Part", part, "s");                       // Part [flange] ?
    valio::vin("Diameter", diameter, "lf", 40, "mm");    // Diameter [40 mm] ?
    valio::vin("Spindle speed", rpm, "d", 1200, "rpm");  // Spindle speed [1,200 rpm] ?

    double speed = 3.141592653589793 * diameter * rpm / 1000;  // m/min
    std::printf("\n");
    valio::vpr("Part", part, "s\n");
    valio::vpr("Cutting speed", speed, "%.1lf m/min\n");  // Cutting speed = 150.8 m/min
}
