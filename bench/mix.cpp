// The display mix that bench/ratios.sh counts: 20,000 values written one
// by one to /dev/null, by valio::vpr with the spec given or by one of the
// anchors, or not at all (the set-up alone, to subtract).
//
// A third each: measured values with three decimals (0.001 to 1e6),
// counts (1 to 1e6) and computed values with every digit (1e-6 to 1e6),
// spread evenly over the decades; every other value of each kind is
// negative.  A fixed generator makes every run show the same values.  The
// spec "ld" and the anchor printf-ld show them rounded to longs.
//
// usage: mix none|printf|to_chars|printf-ld|SPEC [OUT [TIMES]]
//   printf     one fprintf(out, "%.17g", x) each
//   to_chars   the shortest text that reads back, from std::to_chars,
//              written with one fwrite (stdio buffers it)
//   printf-ld  one fprintf(out, "%ld", n) each
//   OUT        the file written, /dev/null when not given
//   TIMES      how many times the mix is shown, once when not given
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr int count = 20000;

void show(std::FILE* out, const char* mode, const double* mix, const long* longs)
{
    bool printf = std::strcmp(mode, "printf") == 0;
    bool to_chars = std::strcmp(mode, "to_chars") == 0;
    bool printf_ld = std::strcmp(mode, "printf-ld") == 0;
    bool ld = std::strcmp(mode, "ld") == 0;
    for (int i = 0; i < count; i++) {
        if (printf) {
            std::fprintf(out, "%.17g", mix[i]);
        } else if (to_chars) {
            char text[32];
            auto r = std::to_chars(text, std::end(text), mix[i]);
            std::fwrite(text, 1, static_cast<std::size_t>(r.ptr - text), out);
        } else if (printf_ld) {
            std::fprintf(out, "%ld", longs[i]);
        } else if (ld) {
            valio::vpr(out, "", &longs[i], mode);
        } else {
            valio::vpr(out, "", &mix[i], mode);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fputs("usage: mix none|printf|to_chars|printf-ld|SPEC [OUT [TIMES]]\n", stderr);
        return 2;
    }
    const char* path = argc > 2 ? argv[2] : "/dev/null";
    long times = argc > 3 ? std::atol(argv[3]) : 1;
    static double mix[count];
    static long longs[count];
    for (int i = 0; i < count; i++) {
        double x = 0;
        switch (i % 3) {
        case 0: x = std::round(spread(-3, 6) * 1000) / 1000; break;
        case 1: x = std::round(spread(0, 6)); break;
        default: x = spread(-6, 6); break;
        }
        mix[i] = i / 3 % 2 == 0 ? x : -x;
        longs[i] = std::lround(mix[i]);
    }
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr)
        return 1;
    for (long t = 0; t < times && std::strcmp(argv[1], "none") != 0; t++)
        show(out, argv[1], mix, longs);
    return valio::flush(out) == 0 && std::fclose(out) == 0 ? 0 : 1;
}
