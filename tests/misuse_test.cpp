// Mistakes in calling valio, caught where they are made: null arguments,
// a spec that the typed front refuses when the call is made, texts whose
// size is known.
#include "valio/valio.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "console.h"
#include "valio/valio_c.h"

namespace {

// A null label or units text is an empty one; a null spec, value, target
// or stream is refused, errno EINVAL, with nothing read or written.
struct Null {
    const char* name;
    std::function<int(Console&)> call;  // what it returns, as an int
    int returned;
    int error;  // errno after it, 0 when not looked at
    std::string written;
    std::string unread;  // of the input "2.5\n"
};

class NullArgument : public testing::TestWithParam<Null> {};

TEST_P(NullArgument, IsEmptyOrRefused)
{
    const Null& c = GetParam();
    Console con("2.5\n");
    errno = 0;
    EXPECT_EQ(c.call(con), c.returned);
    if (c.error != 0) {
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(con.written(), c.written);
    EXPECT_EQ(con.unread(), c.unread);
}

double x = 0.25;
double target = 0;
const int refused = static_cast<int>(valio::reply::refused);
const int given = static_cast<int>(valio::reply::given);

INSTANTIATE_TEST_SUITE_P(
    Calls, NullArgument,
    testing::Values(
        Null{"LabelOfVpr", [](Console& c) { return valio::vpr(c.out, nullptr, &x, "lf"); }, 4, 0,
             "0.25", "2.5\n"},
        Null{"ValueOfVpr",
             [](Console& c) {
                 return valio::vpr(c.out, "x", static_cast<const void*>(nullptr), "lf");
             },
             -1, EINVAL, "", "2.5\n"},
        Null{"SpecOfVpr",
             [](Console& c) {
                 return valio::vpr(c.out, "x", static_cast<const void*>(&x), nullptr);
             },
             -1, EINVAL, "", "2.5\n"},
        Null{"StreamOfVpr", [](Console&) { return valio::vpr(nullptr, "x", x, "lf"); }, -1, EINVAL,
             "", "2.5\n"},
        Null{"AddressOfTheTypedVpr",
             [](Console& c) { return valio::vpr(c.out, "x", static_cast<double*>(nullptr), "lf"); },
             -1, EINVAL, "", "2.5\n"},
        Null{"LabelAndUnitsOfVin",
             [](Console& c) {
                 return static_cast<int>(
                     valio::vin(c.in, c.out, nullptr, &target, "lf", 1, nullptr));
             },
             given, 0, " [1] ? ", ""},
        Null{"TargetOfVin",
             [](Console& c) {
                 return static_cast<int>(
                     valio::vin(c.in, c.out, "x", static_cast<double*>(nullptr), "lf", 1, "mm"));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"UntypedTargetOfVin",
             [](Console& c) {
                 return static_cast<int>(valio_fvin(c.in, c.out, "x", nullptr, "lf", 1, "mm"));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"SpecOfVin",
             [](Console& c) {
                 return static_cast<int>(
                     valio::vin(c.in, c.out, "x", target, valio::runtime(nullptr), 1));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"InputOfVin",
             [](Console& c) {
                 return static_cast<int>(valio::vin(nullptr, c.out, "x", target, "lf", 1));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"OutputOfVin",
             [](Console& c) {
                 return static_cast<int>(valio::vin(c.in, nullptr, "x", target, "lf", 1));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"TextOfVin",
             [](Console& c) {
                 return static_cast<int>(valio_fvin_text(c.in, c.out, "t", nullptr, 8, "s"));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"StringOfVin",
             [](Console& c) {
                 return static_cast<int>(
                     valio::vin(c.in, c.out, "t", static_cast<std::string*>(nullptr), "s", 0));
             },
             refused, EINVAL, "", "2.5\n"},
        Null{"SpecOfCf", [](Console& c) { return int{valio::cf(c.out, nullptr)}; }, -1, 0,
             "cf ERROR\n", "2.5\n"},
        Null{"StreamOfCf", [](Console&) { return int{valio::cf(nullptr, "x")}; }, -1, 0, "",
             "2.5\n"},
        Null{"ValueOfNdec", [](Console&) { return valio::ndec(nullptr, "lf"); }, 0, EINVAL, "",
             "2.5\n"},
        Null{"StreamOfFlush", [](Console&) { return valio::flush(nullptr); }, EOF, EINVAL, "",
             "2.5\n"}),
    CaseName());

// ndec reports an unusable spec on standard output, as cf does: a null
// spec is one, a null value is not.
TEST(NullArgument, OfNdecIsReportedAsCfReportsIt)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    errno = 0;
    EXPECT_EQ(valio::ndec(nullptr, "lf"), 0);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(valio::ndec(&x, nullptr), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cf ERROR\n");
}

// A char array is a text of its own size: the reply is cut to fit it, and
// a default that fills it to its end, without a NUL, is shown to there.
TEST(Text, OfACharArrayTakesNoMoreThanItsSize)
{
    struct {
        char text[8] = "abc";
        char after[8] = "guard";
    } t;
    Console con("0123456789\n");
    EXPECT_EQ(valio::vin(con.in, con.out, "t", t.text, "s"), valio::reply::given);
    EXPECT_STREQ(t.text, "0123456");
    EXPECT_STREQ(t.after, "guard");
    EXPECT_EQ(con.written(), "t [abc] ? ");
}

TEST(Text, GivenWithItsSizeInCShowsNoMoreOfItsDefault)
{
    struct {
        char text[4] = {'a', 'b', 'c', 'd'};  // no NUL
        char after[8] = "guard";
    } t;
    Console con("\nxy\n");
    EXPECT_EQ(valio_fvin_text(con.in, con.out, "t", t.text, sizeof t.text, "s"),
              VALIO_REPLY_DEFAULTED);
    EXPECT_EQ(valio_fvin_text(con.in, con.out, "t", t.text, sizeof t.text, "s"), VALIO_REPLY_GIVEN);
    EXPECT_STREQ(t.text, "xy");
    EXPECT_EQ(con.written(), "t [abcd] ? t [abcd] ? ");
    EXPECT_EQ(valio_fvin_text(con.in, con.out, "t", t.text, sizeof t.text, "d"),
              VALIO_REPLY_REFUSED);
}

// The typed front tells a spec that it refused when the call was made from
// one that it showed: -1, errno EINVAL, where the untyped call returns the
// length of the error line it wrote.
TEST(Typed, RefusedSpecReturnsMinusOne)
{
    Console con;
    double d = 2.5;
    const char* spec = "d";  // an int's
    errno = 0;
    EXPECT_EQ(valio::vpr(con.out, "d", d, valio::runtime(spec)), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(valio::vpr(con.out, "d", &d, spec), -1);
    EXPECT_EQ(valio::vpr(con.out, "d", static_cast<const void*>(&d), "q"), 10);
    EXPECT_EQ(valio_checked_fvpr(con.out, "d", &d, VALIO_C_DOUBLE, "d"), -1);
    EXPECT_EQ(valio::vpr(con.out, "d", &d, valio::runtime("lf\n")), 4);
    EXPECT_EQ(con.written(), "vpr ERROR\nvpr ERROR\ncf ERROR\nvpr ERROR\nvpr ERROR\nd = 2.5\n");
}

}  // namespace
