// The radius of a convex arc measured over two rollers.
//
// Two rollers of diameter d stand on a flat base; m is measured across
// their outsides, and g is the gap between the lowest point of the arc and
// the base.  With r = d/2 and h = m/2 - r, tangency of the arc to a roller
// gives h^2 + (g + R - r)^2 = (R + r)^2, so
//
//     R = ((r - g)^2 + h^2 - r^2) / (2 (d - g)).
#include "roller.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "valio/valio.h"

namespace {

// Asks for one measurement; false, after saying why on err, when the
// input cannot be read.  Its end is no error: the default stands.
bool measure(std::FILE* in, std::FILE* out, std::FILE* err, const char* label, double& v,
             double dflt)
{
    if (valio::vin(in, out, label, v, "lf", dflt) != valio::reply::failed)
        return true;
    std::fprintf(err, "roller-radius: cannot read standard input: %s\n", std::strerror(errno));
    return false;
}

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

}  // namespace

int roller_radius(std::FILE* in, std::FILE* out, std::FILE* err)
{
    double d = 0;
    double m = 0;
    double g = 0;
    if (!measure(in, out, err, "Diameter of rollers (d)", d, 0.25) ||
        !measure(in, out, err, "Measurement across rollers (m)", m, 2.0) ||
        !measure(in, out, err, "Gap (g)", g, 0.1))
        return 1;

    double R = 0;
    const char* why = radius(d, m, g, R);
    if (why != nullptr) {
        std::fprintf(err, "roller-radius: no radius: %s\n", why);
        return 1;
    }
    std::fprintf(out, "\nRadius of curvature = %.4lf\n", R);
    return 0;
}
