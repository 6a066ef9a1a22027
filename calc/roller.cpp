// The radius of a convex arc measured over two rollers.
//
// Two rollers of diameter d stand on a flat base; m is measured across
// their outsides, and g is the gap between the lowest point of the arc and
// the base.  With r = d/2 and h = m/2 - r, tangency of the arc to a roller
// gives h^2 + (g + R - r)^2 = (R + r)^2, so
//
//     R = ((r - g)^2 + h^2 - r^2) / (2 (d - g)).
#include "roller.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "valio/valio.h"

namespace {

// The reply as it may be shown on a terminal: bytes that are not printable
// ASCII, and the backslash, as \xHH, so that no reply can send the
// terminal a control sequence.
std::string printable(const valio::reply_line& line)
{
    std::string text;
    for (std::size_t i = 0; i < line.length; i++) {
        auto c = static_cast<unsigned char>(line.text[i]);
        if (c >= ' ' && c <= '~' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

bool blank(const char* s, std::size_t n)
{
    return std::all_of(s, s + n, [](char c) { return c == ' ' || c == '\t'; });
}

// A reply that was not wholly used gives no sign at the prompt, so it is
// told on err: "6,2348" is read as 6, "abc" keeps the default.  An empty
// or blank reply keeps the default on purpose.
void note_unused(std::FILE* err, const valio::reply_line& line, double v)
{
    if (blank(line.text + line.used, line.length - line.used))
        return;
    tell(err, "roller-radius: note: read '" + printable(line) + "' as ");
    valio::vpr(err, "", v, "lf\n");
}

// Asks for one measurement; false, after saying why on err, when the
// prompt cannot be written or the input cannot be read.  Its end is no
// error: the default stands.
bool measure(std::FILE* in, std::FILE* out, std::FILE* err, const char* label, double& v,
             double dflt, void (*line_read)(std::FILE*))
{
    valio::reply_line line;
    valio::reply r = valio::vin(in, out, label, v, "lf", dflt, "", line);
    if (r == valio::reply::failed) {
        report(err, std::ferror(out) != 0 ? "write standard output" : "read standard input");
        return false;
    }
    if (line_read != nullptr)
        line_read(in);
    note_unused(err, line, v);
    return true;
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

// The result line, formatted here with its four decimals, is written by
// valio as a text, which goes on after a signal and waits for an output
// that is not ready, as the prompts do.
bool write_result(std::FILE* out, double R)
{
    const char* format = "\nRadius of curvature = %.4lf\n";
    // Room for the text and a finite R: a sign, 309 integer digits at
    // most, the point and four decimals.
    char line[std::numeric_limits<double>::max_exponent10 + 64];
    std::snprintf(line, sizeof line, format, R);
    return valio::vpr(out, "", line, "s") >= 0;
}

}  // namespace

int roller_radius(std::FILE* in, std::FILE* out, std::FILE* err, void (*line_read)(std::FILE*))
{
    double d = 0;
    double m = 0;
    double g = 0;
    if (!measure(in, out, err, "Diameter of rollers (d)", d, 0.25, line_read) ||
        !measure(in, out, err, "Measurement across rollers (m)", m, 2.0, line_read) ||
        !measure(in, out, err, "Gap (g)", g, 0.1, line_read))
        return 1;

    double R = 0;
    const char* why = radius(d, m, g, R);
    if (why != nullptr) {
        tell(err, std::string("roller-radius: no radius: ") + why + "\n");
        return 1;
    }
    if (!write_result(out, R)) {
        report(err, "write standard output");
        return 1;
    }
    return 0;
}

void report(std::FILE* err, const char* what)
{
    const char* why = std::strerror(errno);
    tell(err, std::string("roller-radius: cannot ") + what + ": " + why + "\n");
}

void tell(std::FILE* err, const std::string& message) { valio::vpr(err, "", message.c_str(), "s"); }
