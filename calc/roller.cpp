// The radius of a convex arc measured over two rollers.
//
// Two rollers of diameter d stand on a flat base; m is measured across
// their outsides, and g is the gap between the lowest point of the arc and
// the base.  With r = d/2 and h = m/2 - r, tangency of the arc to a roller
// gives h^2 + (g + R - r)^2 = (R + r)^2, so
//
//     R = ((r - g)^2 + h^2 - r^2) / (2 (d - g)).
//
// The formula gives a number for nearly any three values, but only some
// describe an arc resting on both rollers.  The rollers must be rollers,
// d > 0, and stand apart, m >= 2d, so h >= r > 0.  The arc's lowest point
// stands on or above the base, g >= 0, and below the rollers' tops, g < d:
// every point of the arc is at least g high, so one above the rollers
// could touch neither.  Resting on a roller, the arc is held from below:
// its centre, at height g + R, lies above the roller's, at r, or the arc
// would hang under the rollers, wedged between them and the base.  With
// R + g - r > 0 and d - g > 0, that is
//
//     (r - g)^2 + h^2 - r^2 > 2 (d - g)(r - g),
//
// which with d = 2r comes to h^2 > (d - g)^2, h > d - g, and so
// m > 3d - 2g.  It also makes R positive, and where g >= r it follows
// from m >= 2d.  The figure in docs/ shows it: the arc's centre far above
// the rollers', the points of contact on their upper inner sides.
#include "roller.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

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

// A value as it was used: with the fewest significant digits that read
// back as it, so that 1e-10 is not told as 0, in fixed notation but for
// the very small and the very large.  17 digits read back as any double.
std::string exact(double v)
{
    char text[64];
    int digits = 1;
    for (;; digits++) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
        if (digits == 17 || !std::isfinite(v) || std::strtod(text, nullptr) == v)
            break;
    }
    const char* e = std::strchr(text, 'e');
    int exponent = e != nullptr ? static_cast<int>(std::strtol(e + 1, nullptr, 10)) : 0;
    if (std::isfinite(v) && exponent > -5 && exponent < 17)
        std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), v);
    return text;
}

// A measurement: how the prompt asks for it, the name it gives it, its
// default.
struct Measurement {
    const char* label;
    const char* name;
    double dflt;
};

constexpr Measurement measurements[] = {
    {"Diameter of rollers (d)", "d", 0.25},
    {"Measurement across rollers (m)", "m", 2.0},
    {"Gap (g)", "g", 0.1},
};

void note(std::FILE* err, const std::string& what)
{
    tell(err, "roller-radius: note: " + what + "\n");
}

// The measurements that keep their defaults when the input ends before
// the one at i: "m and g keep their defaults".
std::string keeping_defaults(std::size_t i)
{
    std::string names;
    for (std::size_t k = i; k < std::size(measurements); k++) {
        if (k > i)
            names += k + 1 == std::size(measurements) ? " and " : ", ";
        names += measurements[k].name;
    }
    return names +
           (i + 1 == std::size(measurements) ? " keeps its default" : " keep their defaults");
}

// A reply that gives no sign at the prompt of what became of it is told on
// err, named by its measurement: one cut at its end, one beyond a double's
// range or no number at all, whose default is kept, and one not wholly
// used, such as "6,2348" or "10e", whose value is told as it was used.  An
// empty or blank reply keeps the default on purpose.
void note_reply(std::FILE* err, const Measurement& what, valio::reply r,
                const valio::reply_line& line, double v)
{
    auto say = [&](const std::string& what_became) {
        note(err, std::string(what.name).append(": ").append(what_became));
    };
    auto quoted = [&] { return std::string("'").append(printable(line)).append("'"); };
    auto kept = [&] {
        return std::string("; the default ").append(exact(what.dflt)).append(" is kept");
    };
    if (line.cut)
        say("the reply is longer than 4,096 characters; only its start was read");
    if (line.out_of_range) {
        say(quoted() + " is beyond the range of a double" + kept());
    } else if (r == valio::reply::defaulted && !blank(line.text, line.length)) {
        say(quoted() + " is not a number" + kept());
    } else if (r == valio::reply::given) {
        char* number = nullptr;
        std::strtod(line.text, &number);
        auto in_number = static_cast<std::size_t>(number - line.text);
        if (in_number < line.used || !blank(line.text + line.used, line.length - line.used))
            say("read " + quoted() + " as " + exact(v));
    }
}

// The name of an encoding that a byte-order mark at the start of the input
// tells, which has no replies of bytes to read.
const char* wide_encoding(const valio::reply_line& line)
{
    using namespace std::string_view_literals;
    std::string_view start(line.text, line.length);
    return start.substr(0, 4) == "\xff\xfe\0\0"sv || start.substr(0, 4) == "\0\0\xfe\xff"sv
               ? "UTF-32"
               : "UTF-16";
}

// Asks for the measurement at i; failed, after saying why on err, when the
// prompt cannot be written or the input cannot be read.  Its end is no
// error: the default stands.
valio::reply measure(std::FILE* in, std::FILE* out, std::FILE* err, std::size_t i, double& v,
                     void (*line_read)(std::FILE*))
{
    const Measurement& what = measurements[i];
    valio::reply_line line;
    valio::reply r = valio::vin(in, out, what.label, v, "lf", what.dflt, "", line);
    if (r == valio::reply::failed && std::ferror(out) == 0 && errno == EILSEQ)
        tell(err, std::string("roller-radius: standard input is ") + wide_encoding(line) +
                      " text; save the replies as ANSI or UTF-8\n");
    else if (r == valio::reply::failed)
        report(err, std::ferror(out) != 0 ? "write standard output" : "read standard input");
    if (r == valio::reply::failed)
        return r;
    if (line_read != nullptr)
        line_read(in);
    note_reply(err, what, r, line, v);
    return r;
}

// Why the values describe no convex arc resting on both rollers, as the
// comment at the top derives it, or nullptr.
const char* no_arc(double d, double m, double g)
{
    if (!(d > 0))
        return "d is not above 0";
    if (g < 0)
        return "g is below 0";
    if (g > d)
        return "g is above d, the rollers' tops";
    if (m < 2 * d)
        return "m is below 2d, so the rollers would overlap";
    if (!(m > 3 * d - 2 * g))
        return "m is not above 3d - 2g, so the arc's centre would not lie above the rollers' "
               "centres";
    return nullptr;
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
    double values[std::size(measurements)] = {};
    bool ended = false;
    for (std::size_t i = 0; i < std::size(measurements); i++) {
        valio::reply r = measure(in, out, err, i, values[i], line_read);
        if (r == valio::reply::failed)
            return 1;
        if (r == valio::reply::ended && !ended)
            note(err, std::string("the input ended before ") + measurements[i].name + "; " +
                          keeping_defaults(i));
        ended = ended || r == valio::reply::ended;
    }
    auto [d, m, g] = values;

    double R = 0;
    const char* why = radius(d, m, g, R);
    if (why != nullptr) {
        tell(err, std::string("roller-radius: no radius: ") + why + "\n");
        return 1;
    }
    if (const char* impossible = no_arc(d, m, g))
        note(err, std::string("no convex arc rests on both rollers: ") + impossible);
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
