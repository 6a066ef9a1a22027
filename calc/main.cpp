// roller-radius: the radius of a convex arc measured over two rollers.
//
// Two rollers of diameter d stand on a flat base; m is measured across
// their outsides, and g is the gap between the lowest point of the arc and
// the base.  With r = d/2 and h = m/2 - r, tangency of the arc to a roller
// gives h^2 + (g + R - r)^2 = (R + r)^2, so
//
//     R = ((r - g)^2 + h^2 - r^2) / (2 (d - g)).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "valio/valio.h"

namespace {

// Computes the radius into R; returns why there is none, or nullptr.
const char* radius(double d, double m, double g, double& R)
{
    if (!std::isfinite(d) || !std::isfinite(m) || !std::isfinite(g))
        return "a measurement is not a finite number";
    if (d == g)
        return "the roller diameter d equals the gap g";
    double r = d * 0.5;
    double h = m * 0.5 - r;
    double num = (r - g) * (r - g) + h * h - r * r;
    double div = 2 * (d - g);
    R = num / div;
    if (!std::isfinite(num) || !std::isfinite(div) || !std::isfinite(R))
        return "the calculation overflows";
    return nullptr;
}

// Flushes and closes standard output; false, after saying why on standard
// error, when anything written to it was lost.
bool close_stdout()
{
    bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0)
        failed = true;
    if (failed)
        std::fprintf(stderr, "roller-radius: cannot write standard output%s%s\n",
                     errno != 0 ? ": " : "", errno != 0 ? std::strerror(errno) : "");
    return !failed;
}

}  // namespace

int main()
{
    double d;
    double m;
    double g;
    valio::vin("Diameter of rollers (d)", &d, "lf", 0.25, "");
    valio::vin("Measurement across rollers (m)", &m, "lf", 2.0, "");
    valio::vin("Gap (g)", &g, "lf", 0.1, "");

    double R = 0;
    const char* why = radius(d, m, g, R);
    if (why == nullptr)
        std::printf("\nRadius of curvature = %.4lf\n", R);
    else
        std::fprintf(stderr, "roller-radius: no radius: %s\n", why);

    bool written = close_stdout();
    std::fclose(stdin);
    return why == nullptr && written ? 0 : 1;
}
