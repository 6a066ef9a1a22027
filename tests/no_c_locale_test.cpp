// Where the "C" locale cannot be had, valio shows nothing rather than a
// value in the program's locale.  newlocale() is this program's own, and
// fails as it does when memory runs out once the test asks it to; until
// then it is the C library's, which the C++ runtime needs as it starts
// (libc++ makes its locales with it).
#include <dlfcn.h>
#include <locale.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "console.h"
#include "valio/valio.h"

namespace {
bool out_of_memory = false;
}

extern "C" locale_t newlocale(int mask, const char* name, locale_t base) noexcept
{
    if (!out_of_memory) {
        using make = locale_t (*)(int, const char*, locale_t);
        static const auto real = reinterpret_cast<make>(dlsym(RTLD_NEXT, "newlocale"));
        return real(mask, name, base);
    }
    errno = ENOMEM;
    return nullptr;
}

namespace {

TEST(NoCLocale, ShowsNothing)
{
    out_of_memory = true;  // before valio's first call, which makes its locale
    Console con("2.5\n");
    errno = 0;
    EXPECT_EQ(valio::vpr(con.out, "x", 1234.5, "lf"), -1);
    EXPECT_EQ(errno, ENOMEM);
    double d = 9;
    errno = 0;
    EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 0.25), valio::reply::failed);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(con.written(), "");
    EXPECT_EQ(con.unread(), "2.5\n");
    double x = 0.25;
    EXPECT_EQ(valio::ndec(&x, "lf"), 10);  // no fewer decimals are known
}

}  // namespace
