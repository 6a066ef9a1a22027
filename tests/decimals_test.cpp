// ndec against its rule, tried the long way on a large random sample: the
// fewest precisions 0 to 9 whose printf rendering reads back with strtod
// within 1e-9.  valio computes the same number with fewer and cheaper
// trials, and renders a bare spec's value mostly without printf; this
// shows that both come out the same.
#include "valio/valio.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "console.h"

// Values per source, each tried as a double and as a float with 'f', 'e'
// and 'g'; a sanitized build takes fewer.
#ifndef DECIMALS_SAMPLE
#define DECIMALS_SAMPLE 125000
#endif

namespace {

// The rule as it reads, one rendering and one read-back per precision.
int trial_ndec(double x, bool single, char conv)
{
    for (int i = 0; i < 10; i++) {
        char fmt[8];
        std::snprintf(fmt, sizeof fmt, "%%.%d%s%c", i, single ? "" : "l", conv);
        char text[400];  // 309 integer digits at most, and 9 decimals
        std::snprintf(text, sizeof text, fmt, x);
        double back = std::strtod(text, nullptr);
        if (single)
            back = static_cast<float>(back);
        if (std::fabs(x - back) < 1e-9)
            return i;
    }
    return 10;
}

// splitmix64: a fixed sequence, the same on every run.
struct Random {
    std::uint64_t state;

    std::uint64_t bits()
    {
        std::uint64_t z = state += 0x9e3779b97f4a7c15u;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(bits() % static_cast<std::uint64_t>(n)); }
    double uniform() { return static_cast<double>(bits() >> 11) * 0x1p-53; }
    double sign() { return bits() & 1 ? -1.0 : 1.0; }
};

double power_of_ten(int k) { return std::pow(10.0, k); }

// x as a float; beyond the float range, the infinity of its sign.
float narrowed(double x)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (std::fabs(x) > std::numeric_limits<float>::max())
        return std::signbit(x) ? -inf : inf;
    return static_cast<float>(x);
}

// Moves x by up to three units in the last place either way, or not at all.
double nudged(Random& r, double x)
{
    for (int steps = r.below(7) - 3; steps != 0; steps += steps < 0 ? 1 : -1)
        x = std::nextafter(x, steps < 0 ? -INFINITY : INFINITY);
    return x;
}

// The sources of values, from everywhere to where the rule is decided.
struct Source {
    const char* name;
    double (*value)(Random&);
};

const Source sources[] = {
    // every double alike, subnormals, infinities and NaNs included
    {"AnyBits",
     [](Random& r) {
         std::uint64_t b = r.bits();
         double x;
         std::memcpy(&x, &b, sizeof x);
         return x;
     }},
    // every float alike
    {"AnyFloatBits",
     [](Random& r) {
         auto b = static_cast<std::uint32_t>(r.bits());
         float x;
         std::memcpy(&x, &b, sizeof x);
         return double{x};
     }},
    // every digit, over the magnitudes where a precision of 0 to 9 matters
    {"AnyDigits",
     [](Random& r) { return r.sign() * power_of_ten(r.below(30) - 14) * r.uniform(); }},
    // subnormal doubles and floats, and the smallest normal ones
    {"Subnormal",
     [](Random& r) {
         int e = r.below(2) == 0 ? -1022 - r.below(40) : -126 - r.below(30);
         return r.sign() * std::ldexp(r.uniform(), e);
     }},
    // few decimals, as measured values have: 12.345, 0.5, 1200
    {"ShortDecimals",
     [](Random& r) {
         double n = std::floor(r.uniform() * power_of_ten(1 + r.below(12)));
         return r.sign() * n / power_of_ten(r.below(13));
     }},
    // binary fractions and odd multiples of 5, which end in a 5 exactly:
    // ties of rounding at some precision
    {"Halves",
     [](Random& r) {
         double n = std::floor(r.uniform() * power_of_ten(1 + r.below(9)));
         if (r.below(2) == 0)
             return r.sign() * (2 * n + 1) * std::ldexp(1.0, -1 - r.below(30));
         return r.sign() * (10 * n + 5) * power_of_ten(r.below(12));
     }},
    // just either side of a power of ten or of a value whose rounding
    // carries into a new digit: 9.9999999996, 0.099999999951
    {"Carries",
     [](Random& r) {
         double step = power_of_ten(-r.below(12)) * (r.below(2) == 0 ? 0.5 : 1.0);
         double x = power_of_ten(r.below(36) - 14) * (1 - r.sign() * step);
         return r.sign() * nudged(r, x);
     }},
    // a short decimal off by about the tolerance, or half a unit of the
    // ninth decimal, give or take a few units in the last place
    {"AtTheTolerance",
     [](Random& r) {
         double n = std::floor(r.uniform() * power_of_ten(1 + r.below(15)));
         double x = n / power_of_ten(r.below(10));
         double off[] = {1e-9, 5e-10, 1.5e-9, 1e-9 * x, 1e-10 * x};
         return r.sign() * nudged(r, x + r.sign() * off[r.below(5)]);
     }},
};

// A stream for what vpr shows, one per thread.
class Shown {
public:
    Shown() : out_(own_tmpfile()) {}
    ~Shown() { std::fclose(out_); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    // What vpr shows, read back from the stream's start; the stream is
    // written over from there, and its bytes after the text are old ones.
    template <class T>
    std::string operator()(T x, const char* spec)
    {
        std::rewind(out_);
        valio::vpr(out_, "", &x, spec);
        long n = std::ftell(out_);
        std::rewind(out_);
        std::string text(static_cast<std::size_t>(n), '\0');
        text.resize(std::fread(text.data(), 1, text.size(), out_));
        return text;
    }

private:
    std::FILE* out_;
};

// What ndec and the trials each say of x with a bare spec, when they
// differ; and what vpr shows with it, when that is not what it shows with
// the '%' spec of the same decimals, whose value printf renders.
template <class T>
void compare(T x, const char* spec, Shown& shown, std::vector<std::string>& found)
{
    bool single = sizeof x == sizeof(float);
    char conv = spec[std::strlen(spec) - 1];
    int want = trial_ndec(x, single, conv);
    int got = valio::ndec(&x, spec);
    std::ostringstream os;
    os << std::hexfloat << x << " '" << spec << "': ";
    if (got != want) {
        os << "ndec " << got << ", the trials " << want;
        found.push_back(os.str());
        return;
    }
    char printed[16];
    std::snprintf(printed, sizeof printed, "%%.%d%s%c", want, single ? "" : "l", conv);
    std::string bare = shown(x, spec);
    std::string full = shown(x, printed);
    if (bare != full) {
        os << "shows '" << bare << "', '" << printed << "' shows '" << full << "'";
        found.push_back(os.str());
    }
}

// A source's values come in shares, each checked on a thread of its own;
// the values of a share depend on the source and the share alone.
constexpr int shares = 8;

std::vector<std::string> mismatches(const Source& source, int share)
{
    Random r{static_cast<std::uint64_t>(share)};
    for (const char* p = source.name; *p != '\0'; p++)
        r.state = r.state * 31 + static_cast<unsigned char>(*p);
    std::vector<std::string> found;
    Shown shown;
    for (int n = 0; n < DECIMALS_SAMPLE / shares && found.size() < 10; n++) {
        double x = source.value(r);
        for (const char* c = "feg"; *c != '\0'; c++) {
            // either case, which changes no digit
            char conv = r.below(2) == 0 ? *c : static_cast<char>(*c - 'a' + 'A');
            char dspec[] = {'l', conv, '\0'};
            char fspec[] = {conv, '\0'};
            compare(x, dspec, shown, found);
            compare(narrowed(x), fspec, shown, found);
        }
    }
    return found;
}

class AgreesWithTheTrialRule : public testing::TestWithParam<Source> {};

TEST_P(AgreesWithTheTrialRule, DoubleAndFloat)
{
    std::vector<std::string> found[shares];
    std::vector<std::thread> threads;
    for (int k = 0; k < shares; k++)
        threads.emplace_back([&found, k] { found[k] = mismatches(GetParam(), k); });
    for (auto& t : threads)
        t.join();
    for (const auto& share : found)
        for (const auto& m : share)
            ADD_FAILURE() << m;
}

INSTANTIATE_TEST_SUITE_P(Sources, AgreesWithTheTrialRule, testing::ValuesIn(sources), CaseName());

}  // namespace
