// The display mix that bench/ratios.sh counts: 20,000 doubles written one
// by one to /dev/null, by valio::vpr with the spec given, by one
// fprintf("%.17g") each, or not at all (the set-up alone, to subtract).
//
// A third each: measured values with three decimals (0.001 to 1e6),
// counts (1 to 1e6) and computed values with every digit (1e-6 to 1e6),
// spread evenly over the decades; every other value of each kind is
// negative.  A fixed generator makes every run show the same values.
//
// usage: mix none|printf|SPEC
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "valio/valio.h"

namespace {

std::uint64_t state = 1;

// A uniform double in [0, 1) from a 64-bit linear congruential generator.
double uniform()
{
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) * 0x1p-53;
}

// 10^u with u uniform over [lo, hi).
double spread(double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * uniform()); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: mix none|printf|SPEC\n", stderr);
        return 2;
    }
    static double mix[20000];
    for (int i = 0; i < 20000; i++) {
        double x = 0;
        switch (i % 3) {
        case 0: x = std::round(spread(-3, 6) * 1000) / 1000; break;
        case 1: x = std::round(spread(0, 6)); break;
        default: x = spread(-6, 6); break;
        }
        mix[i] = i / 3 % 2 == 0 ? x : -x;
    }
    std::FILE* out = std::fopen("/dev/null", "w");
    if (out == nullptr)
        return 1;
    const char* mode = argv[1];
    bool none = std::strcmp(mode, "none") == 0;
    bool printf = std::strcmp(mode, "printf") == 0;
    for (double x : mix) {
        if (printf)
            std::fprintf(out, "%.17g", x);
        else if (!none)
            valio::vpr(out, "", &x, mode);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
