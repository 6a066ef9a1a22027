// Floating-point replies read as glibc's scanf reads them.  valio scans a
// reply itself and converts what it takes with strtod (strtof for a
// float), since MinGW's scanf rounds long replies otherwise; for many
// replies, built at random from the pieces that the scan tells apart, the
// value stored and the characters taken are those of sscanf's "%lf" and
// "%f" with "%n".
#include "valio/valio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"

namespace {

using Random = std::mt19937_64;

const char* pick(Random& r, const std::vector<const char*>& pieces)
{
    return pieces[r() % pieces.size()];
}

std::string digits(Random& r, const char* set, std::size_t most)
{
    std::string text(r() % (most + 1), '0');
    for (char& c : text)
        c = set[r() % std::strlen(set)];
    return text;
}

// A reply: blanks, a sign, a number or a word, and a tail.
std::string reply_text(Random& r)
{
    std::string text = pick(r, {"", "", " ", "\t ", " \v\f"});
    text += pick(r, {"", "", "+", "-"});
    std::size_t most = r() % 4 == 0 ? 40 : 6;  // long numbers, where rounding is hard
    switch (r() % 4) {
    case 0:
    case 1:
        text += digits(r, "0123456789", most);
        text += pick(r, {"", "", ".", ".."});
        text += digits(r, "0123456789", most);
        text += pick(r, {"", "", "e", "E", "e+", "e-", "E-"});
        text += digits(r, "0123456789", 4);
        break;
    case 2:
        text += pick(r, {"0x", "0X", "0"});
        text += digits(r, "0123456789abcdefABCDEF", most / 2);
        text += pick(r, {"", ".", ".."});
        text += digits(r, "0123456789abcdef", most / 2);
        text += pick(r, {"", "", "p", "P", "p+", "p-"});
        text += digits(r, "0123456789", 4);
        break;
    default:
        text += pick(r, {"nan", "NaN", "nan(12)", "nan(", "na", "n", "inf", "INF", "infinity",
                         "Infinity", "infin", "infinit", "in", "i", ".", "e5", "x", ""});
    }
    text += pick(r, {"", "", "mm", ",5", "e", "e+", ".5", "x", " 7", "p1"});
    return text;
}

template <class F>
void compare(Random& r, const char* directive, valio::spec_for<F> spec,
             std::vector<std::string>& found)
{
    std::vector<std::string> replies;
    std::string input;
    for (int i = 0; i < 20000; i++) {
        replies.push_back(reply_text(r));
        input += replies.back() + "\n";
    }
    Console con(input);
    const F seven = 7;  // the default
    for (const std::string& reply : replies) {
        F want = 0;
        int taken = 0;
        bool converts = std::sscanf(reply.c_str(), directive, &want, &taken) == 1;
        // A number beyond the type's range, which scanf reads as an
        // infinity, is out of range unless the reply spells one.
        bool beyond = converts && std::isinf(want) &&
                      reply.find_first_of("iI") > reply.find_first_of("0123456789");
        F got = 0;
        valio::reply_line line{};
        valio::reply said = valio::vin(con.in, con.out, "x", got, spec, 7, "", line);
        bool given = converts && !beyond;
        bool same = said == (given ? valio::reply::given : valio::reply::defaulted) &&
                    line.out_of_range == beyond &&
                    (!converts || line.used == static_cast<std::size_t>(taken)) &&
                    std::memcmp(&got, given ? &want : &seven, sizeof got) == 0;
        if (!same && found.size() < 20)
            found.push_back(
                "'" + reply + "' with " + directive + ": scanf " +
                (converts ? std::to_string(want) + ", " + std::to_string(taken) + " characters"
                          : "nothing") +
                "; valio " + std::to_string(got) + ", " + std::to_string(line.used));
    }
}

TEST(Scan, FloatingPointRepliesReadAsGlibcsScanfReadsThem)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the replies are compared with glibc's scanf, which this C library's is not";
#endif
    Random r(14);
    std::vector<std::string> found;
    compare<double>(r, "%lf%n", "lf", found);
    compare<float>(r, "%f%n", "f", found);
    for (const std::string& f : found)
        ADD_FAILURE() << f;
}

}  // namespace
