// Prints what valio shows for a fixed sample of values under many specs,
// and what it stores for a fixed sample of replies, one line each, so that
// two builds can be compared byte for byte (compare_builds.sh): the same
// sample on Windows and on Linux, on x86-64, ARM and s390x, must print the
// same, the line ends aside.  It keeps out of what printf itself gives
// differently there: longs stay within 32 bits, the range of a long on
// Windows and on 32-bit ARM, and chars below 128, where a signed char (x86)
// and an unsigned one (ARM, s390x) hold the same number.  Given a locale
// name, the program sets that locale first, which must change nothing.
//
// usage: valio_sample [locale]
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "valio/valio.h"

namespace {

using Random = std::mt19937_64;

// 10^k, exact up to 10^22; no pow(), whose results differ between C
// libraries, and with them the sample.
double ten_to(int k) { return std::strtod(("1e" + std::to_string(k)).c_str(), nullptr); }

// Doubles from everywhere: any bits, short decimals, powers of ten and
// their neighbours, ties, the ends of the range.  Each draw is a statement
// of its own, here and in sample_reply(): the operands of an expression
// and the arguments of a call are evaluated in an order that the compiler
// chooses, and two draws among them would give another sample with
// another compiler or on another processor.
double sample_double(Random& r)
{
    switch (r() % 6) {
    case 0: {
        std::uint64_t bits = r();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    case 1: {
        auto digits = static_cast<double>(r() % 1000000);
        return digits / ten_to(static_cast<int>(r() % 12));
    }
    case 2: {
        double p = ten_to(static_cast<int>(r() % 640) - 323);
        for (int steps = static_cast<int>(r() % 5) - 2; steps != 0; steps += steps < 0 ? 1 : -1)
            p = std::nextafter(p, steps < 0 ? 0.0 : HUGE_VAL);
        return r() % 2 ? -p : p;
    }
    case 3: {
        double tie = static_cast<double>(r() % 100000) + 0.5;
        return tie / ten_to(static_cast<int>(r() % 6));
    }
    case 4: {
        auto mantissa = static_cast<double>(r() % 4096);
        return std::ldexp(mantissa, static_cast<int>(r() % 2200) - 1100);
    }
    default: {
        const double ends[] = {
            0.0,       -0.0,         DBL_MAX,       -DBL_MAX,        DBL_MIN, 5e-324, HUGE_VAL,
            -HUGE_VAL, std::nan(""), -std::nan(""), 999999.99999999, 1e23,    1e210};
        return ends[r() % (sizeof ends / sizeof ends[0])];
    }
    }
}

const char* const double_specs[] = {
    "lf",     "le",        "lg",      "LE",         "lF",      "lG",     "%.3lf", "%+12.4le",
    "%#.0lf", "%-10.2lg|", "%a lf",   "%'.2lf",     "%08.3lf", "% .5le", "%.0le", "lf deg",
    "%.17lg", "%#.3lg",    "%15.1lf", "%-+14.6le|", "%.1la",   "%A lf",  "%#lg",  "lf mm\n"};

const char* const float_specs[] = {"f", "e", "g", "E", "%.3f", "%+10.2e", "%#g", "%a f"};

const char* const int_specs[] = {"d",   "%5d", "%'d",   "%x d", "%#o d",
                                 "%+d", "% d", "%-6d|", "%05d", "d rpm"};

// One value as vpr shows it, on a line of its own.
void shown(const void* value, const char* spec)
{
    valio::vpr("", value, spec);
    std::puts("");
}

void show_numbers(Random& r)
{
    for (int i = 0; i < 3000; i++) {
        double x = sample_double(r);
        auto f = static_cast<float>(x);
        auto n = static_cast<std::int32_t>(r());
        for (const char* spec : double_specs)
            shown(&x, spec);
        for (const char* spec : float_specs)
            shown(&f, spec);
        int as_int = n;
        long as_long = n;  // 32 bits on Windows
        unsigned long as_ulong = static_cast<std::uint32_t>(n);
        short as_short = static_cast<short>(n);
        auto as_char = static_cast<char>(n & 0x7f);  // signed or not, the same number
        for (const char* spec : int_specs)
            shown(&as_int, spec);
        shown(&as_long, "ld");
        shown(&as_ulong, "lu");
        shown(&as_short, "hd");
        shown(&as_char, "%d c");
    }
}

// The bits of a stored value, a NaN's sign and payload with them, as a
// number, whose digits are the same in either byte order.
std::string hex(std::uint64_t b)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(b));
    return text;
}

std::string bits(double x)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof x);
    return hex(b);
}

std::string bits(float x)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &x, sizeof x);
    return hex(b);
}

// Replies of every kind, short and long, for each numeric class.
std::string sample_reply(Random& r)
{
    const char* pieces[] = {" ",   "-",  "+",  "0x", "1",   "2",   "5",   "9",
                            "0",   ".",  "e",  "e-", "E+",  "p",   "nan", "inf",
                            "ity", "mm", ",5", "\t", "123", "7e3", "1e",  "3.4e38"};
    std::string text;
    for (std::uint64_t k = r() % 12; k > 0; k--)
        text += pieces[r() % (sizeof pieces / sizeof pieces[0])];
    if (r() % 4 == 0) {
        text += std::to_string(r());
        text += std::to_string(r());
        text += "e-" + std::to_string(r() % 330);
    }
    return text;
}

// Integer replies keep to nine characters, and so within 32 bits: a
// long, which takes those beyond an int before they are cut to an int, has
// only 32 on Windows.
void store_replies(Random& r)
{
    std::FILE* in = std::tmpfile();
    std::vector<std::string> replies;
    for (int i = 0; i < 3000; i++) {
        replies.push_back(sample_reply(r));
        std::string whole = replies.back();
        std::string short_one = whole.substr(0, 9);
        std::fprintf(in, "%s\n%s\n%s\n%s\n", whole.c_str(), whole.c_str(), short_one.c_str(),
                     short_one.c_str());
    }
    std::rewind(in);
    std::FILE* out = std::tmpfile();  // the prompts, shown above already
    for (const std::string& reply : replies) {
        double d = 0;
        float f = 0;
        int n = 0;
        short h = 0;
        valio::reply_line line{};
        auto rd = static_cast<int>(valio::vin(in, out, "d", d, "lf", 0.25, "", line));
        std::size_t used = line.used;
        auto rf = static_cast<int>(valio::vin(in, out, "f", f, "f", 0.5, "", line));
        auto rn = static_cast<int>(valio::vin(in, out, "n", n, "d", 7, "", line));
        auto rh = static_cast<int>(valio::vin(in, out, "h", h, "hd", 3, "", line));
        std::printf("'%s': %d %zu %s, %d %s, %d %d, %d %d\n", reply.c_str(), rd, used,
                    bits(d).c_str(), rf, bits(f).c_str(), rn, n, rh, h);
    }
    std::fclose(out);
    std::fclose(in);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::setlocale(LC_ALL, argv[1]) == nullptr) {
        std::fprintf(stderr, "valio_sample: no locale %s\n", argv[1]);
        return 1;
    }
    Random r(14);
    show_numbers(r);
    store_replies(r);
}
