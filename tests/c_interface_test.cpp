// The C interface against the C++ calls it stands for: the same bytes, the
// same stores and the same replies.
#include "valio/valio_c.h"

#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "case_name.h"
#include "classes.h"
#include "console.h"
#include "valio/valio.h"

namespace {

struct Call {
    const char* name;
    const char* spec;
    const char* reply;
};

class CInterface : public testing::TestWithParam<Call> {};

// Runs the untyped C++ vin and vpr, and the C ones, on a target of the
// spec's class; returns what each wrote, with what it stored.
template <class T>
void expect_alike(const Call& c, T dflt_target)
{
    Console cpp(std::string(c.reply) + "rest\n");
    Console plain(std::string(c.reply) + "rest\n");
    T a = dflt_target;
    T b = dflt_target;
    valio::vin(cpp.in, cpp.out, "v", &a, c.spec, 1234.5, "mm");
    valio_reply r = valio_fvin(plain.in, plain.out, "v", &b, c.spec, 1234.5, "mm");
    EXPECT_EQ(a, b);
    valio::vpr(cpp.out, "v", &a, c.spec);
    valio_fvpr(plain.out, "v", &b, c.spec);
    EXPECT_EQ(valio::ndec(&a, c.spec), valio_ndec(&b, c.spec));
    EXPECT_EQ(valio::cf(cpp.out, c.spec), valio_fcf(plain.out, c.spec));
    EXPECT_EQ(plain.written(), cpp.written());
    EXPECT_EQ(plain.unread(), cpp.unread());

    Console typed(std::string(c.reply) + "rest\n");
    T t = dflt_target;
    valio::reply want =
        valio::vin(typed.in, typed.out, "v", t, valio::runtime(c.spec), 1234.5, "mm");
    EXPECT_EQ(static_cast<int>(r), static_cast<int>(want));
}

TEST_P(CInterface, DoesWhatTheCppCallsDo)
{
    const Call& c = GetParam();
    with_number_type(valio::cf(c.spec),
                     [&](auto type) { expect_alike(c, typename decltype(type)::type{}); });
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CInterface,
    testing::Values(Call{"DoubleGiven", "lf", "2.5\n"}, Call{"DoubleDefaulted", "lf", "\n"},
                    Call{"DoubleUnconvertible", "le", "abc\n"}, Call{"DoubleEnded", "lf", ""},
                    Call{"Float", "f", "0.1\n"}, Call{"Int", "d", "1,500\n"},
                    Call{"UnsignedLong", "lu", "\n"}, Call{"Short", "hd", "-300\n"},
                    Call{"Char", "c", " x\n"}, Call{"Misfit", "%Lf", "2.5\n"},
                    Call{"Unusable", "x", "2.5\n"}, Call{"CompleteSpec", "%8.3lf mm\n", "\n"}),
    CaseName());

TEST(CInterface, TextIsACharArray)
{
    Console cpp("shaft\n\n");
    Console plain("shaft\n\n");
    char a[VALIO_TEXT_SIZE] = "flange";
    char b[VALIO_TEXT_SIZE] = "flange";
    valio::vin(cpp.in, cpp.out, "Part", a, "s", 0, "");
    EXPECT_EQ(valio_fvin(plain.in, plain.out, "Part", b, "s", 0, ""), VALIO_REPLY_GIVEN);
    valio::vin(cpp.in, cpp.out, "Part", a, "s", 0, "");
    EXPECT_EQ(valio_fvin(plain.in, plain.out, "Part", b, "s", 0, ""), VALIO_REPLY_DEFAULTED);
    EXPECT_STREQ(b, "shaft");
    EXPECT_EQ(plain.written(), cpp.written());
}

// valio_fflush() writes out what waits in the buffer, as valio::flush()
// does: the file holds it, whatever stdio still keeps.
TEST(CInterface, FlushWritesOutWhatWaits)
{
    std::FILE* f = own_tmpfile();
    ASSERT_NE(f, nullptr);
    double x = 2.5;
    EXPECT_EQ(valio_fvpr(f, "x", &x, "lf\n"), 4);
    EXPECT_EQ(valio_fflush(f), 0);
    char got[16] = {};
    EXPECT_EQ(lseek(fileno(f), 0, SEEK_SET), 0);
    EXPECT_EQ(read(fileno(f), got, sizeof got - 1), 8);
    EXPECT_STREQ(got, "x = 2.5\n");
    std::fclose(f);
}

}  // namespace
