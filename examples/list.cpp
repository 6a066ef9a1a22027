// Diameters of a batch of parts, one reply per part until the end of
// input (Ctrl-D at a terminal), then their count, mean and range.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <valio/valio.h>

namespace {

struct Batch {
    int count = 0;
    double sum = 0;
    double low = 0;
    double high = 0;
};

// Reads diameters into b until the end of input; false on a read error.
bool read_batch(Batch& b)
{
    for (;;) {
        double d = 0;
        switch (valio::vin("Diameter", d, "lf", 0, "mm")) {
        case valio::reply::given:
            b.low = b.count == 0 || d < b.low ? d : b.low;
            b.high = b.count == 0 || d > b.high ? d : b.high;
            b.sum += d;
            b.count++;
            break;
        case valio::reply::defaulted: break;  // an empty or unreadable line is no part
        case valio::reply::ended: return true;
        case valio::reply::failed:
        case valio::reply::refused: return false;
        }
    }
}

}  // namespace

int main()
{
    Batch b;
    if (!read_batch(b)) {
        std::fprintf(stderr, "\nlist: cannot read standard input: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("\n");
    valio::vpr("Parts", b.count, "d\n");
    if (b.count > 0) {
        valio::vpr("Mean", b.sum / b.count, "lf mm\n");
        valio::vpr("Range", b.high - b.low, "lf mm\n");
    }
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
