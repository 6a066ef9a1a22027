// The powers of ten that valio takes from its table are those of glibc's
// pow(10.0, k) on x86-64, for every k that can reach the table and beyond
// its ends: the table is held here to the values it was made from.
// valio's numeric core is compiled into this test, so that the test
// reaches its table.
#include "valio/decimals.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(PowersOfTen, AreThoseOfGlibcsPow)
{
#if !defined(__GLIBC__) || !defined(__x86_64__)
    GTEST_SKIP() << "the table holds the powers of glibc's pow() on x86-64, from which "
                    "those of this C library differ";
#endif
    for (int k = -400; k <= 400; k++)
        EXPECT_EQ(valio::core::power_of_ten(k), std::pow(10.0, k)) << "10^" << k;
}

}  // namespace
