// valio under the caller's locale: it shows and reads as in the "C"
// locale whatever locale the program or the calling thread has set, and
// leaves that locale as it was.  On POSIX systems CTest generates the
// locales with make_locales.sh and names their folder in LOCPATH.
#include <locale.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "console.h"
#include "valio/valio.h"

namespace {

// Prompts and values through every conversion that a locale changes:
// decimal points shown and read, printf's grouping flag, exponents.
std::string dialogue()
{
    Console con("0.3\n1,5\n2.5e3\n");
    double d = 0;
    float f = 0;
    int n = 0;
    valio::vin(con.in, con.out, "d", d, "lf", 0.25);
    valio::vin(con.in, con.out, "f", f, "f", 0.5, "mm");
    valio::vin(con.in, con.out, "n", n, "d", 1500.7);
    std::fputc('\n', con.out);
    valio::vpr(con.out, "d", d, "lf\n");
    valio::vpr(con.out, "f", f, "f\n");
    valio::vpr(con.out, "n", n, "%'d\n");
    valio::vpr(con.out, "x", 12345.678, "lf\n");
    valio::vpr(con.out, "x", 12345.678, "%.2lf\n");
    valio::vpr(con.out, "x", 12345.678, "%.3le\n");
    valio::vpr(con.out, "x", 1234567, "%'d\n");
    return con.written();
}

const char* const shown_in_c = "d [0.25] ? f [0.5 mm] ? n [1,500] ? \n"
                               "d = 0.3\n"
                               "f = 1\n"
                               "n = 2\n"
                               "x = 12,345.678\n"
                               "x = 12,345.68\n"
                               "x = 12.345678 E3\n"
                               "x = 1,234,567\n";

class Locale : public testing::TestWithParam<const char*> {
protected:
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

// ---- Platform ------------------------------------------------------------
//
// The locales as the system names them.
#ifdef _WIN32

const char* system_name(const char* name)
{
    if (std::strcmp(name, "de_DE.UTF-8") == 0)
        return "German_Germany.1252";
    if (std::strcmp(name, "en_US.UTF-8") == 0)
        return "English_United States.1252";
    if (std::strcmp(name, "fr_FR.UTF-8") == 0)
        return "French_France.1252";
    return name;
}

#else  // POSIX

const char* system_name(const char* name) { return name; }

#endif
// ---- End of the platform part ----------------------------------------------

// The locale named, or a test failure saying where it should come from.
testing::AssertionResult use(const char* name)
{
    if (setlocale(LC_ALL, system_name(name)) != nullptr)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no locale " << name << " in LOCPATH "
                                       << (getenv("LOCPATH") ? getenv("LOCPATH") : "(not set)")
                                       << ": run the test through ctest";
}

TEST_P(Locale, OfTheThreadIsNotValios)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows (msvcrt) has no locale of a thread's own";
#else
    ASSERT_TRUE(use(GetParam()));
    locale_t own = duplocale(LC_GLOBAL_LOCALE);  // newlocale() would leak LOCPATH's copy
    setlocale(LC_ALL, "C");
    locale_t before = uselocale(own);
    EXPECT_EQ(dialogue(), shown_in_c);
    EXPECT_EQ(uselocale(nullptr), own);
    uselocale(before);
    freelocale(own);
#endif
}

TEST_P(Locale, OfTheProgramIsNotValios)
{
    ASSERT_TRUE(use(GetParam()));
    std::string before = setlocale(LC_ALL, nullptr);
    EXPECT_EQ(dialogue(), shown_in_c);
    EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

INSTANTIATE_TEST_SUITE_P(Generated, Locale,
                         testing::Values("C", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param, std::strcspn(info.param, "."));
                         });

// Other threads keep the program's locale while valio works: it never
// switches the whole program, not even for a moment.
TEST_F(Locale, OtherThreadsKeepTheProgramsLocale)
{
    ASSERT_TRUE(use("de_DE.UTF-8"));
    std::atomic<bool> done{false};
    std::atomic<int> seen_c{0};
    std::thread watcher([&] {
        char text[16];
        while (!done) {
            std::snprintf(text, sizeof text, "%.1f", 0.5);
            if (std::strcmp(text, "0,5") != 0)
                seen_c++;
        }
    });
    Console con;
    for (int i = 0; i < 20000; i++)
        valio::vpr(con.out, "x", i / 8.0, "lf");
    done = true;
    watcher.join();
    EXPECT_EQ(seen_c, 0);
}

}  // namespace
