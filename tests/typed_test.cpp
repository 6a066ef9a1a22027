// The typed front: the variable itself, with a spec that must name its
// type.  What it does is what the untyped calls do (display_test.cpp and
// entry_test.cpp); here is only what is its own: the same bytes and stores
// as the untyped call, std::string as text, and specs known only at run
// time through valio::runtime().  A literal spec that does not fit its
// variable must not compile: typed_mismatch.cpp and typed_runtime_hint.cpp,
// which CTest compiles.
#include "valio/valio.h"

#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "console.h"

namespace {

// The typed call writes, reads and stores what the untyped call does.
// The spec converts at the call site, so a literal there is checked at
// compile time against T.
template <class T>
void expect_as_untyped(valio::spec_for<T> spec, double dflt, const std::string& reply, T stored)
{
    Console typed(reply + "next\n");
    Console untyped(reply + "next\n");
    T a{};
    T b{};
    valio::vin(typed.in, typed.out, "v", a, spec, dflt, "mm");
    valio::vin(untyped.in, untyped.out, "v", static_cast<void*>(&b), spec.c_str(), dflt, "mm");
    EXPECT_EQ(a, stored);
    EXPECT_EQ(b, stored);
    valio::vpr(typed.out, "v", a, spec);
    valio::vpr(untyped.out, "v", static_cast<const void*>(&b), spec.c_str());
    EXPECT_EQ(typed.written(), untyped.written());
    EXPECT_EQ(typed.unread(), "next\n");
}

TEST(Typed, EachTypeStoresAndShowsAsTheUntypedCall)
{
    expect_as_untyped<char>("c", 89, "x\n", 'x');
    expect_as_untyped<short>("hd", -300, "\n", -300);
    expect_as_untyped<unsigned short>("hu", 7, "65535\n", 65535);
    expect_as_untyped<int>("d", 1500.7, "\n", 1500);
    expect_as_untyped<unsigned>("u", 1, "4000000000\n", 4000000000u);
    constexpr long long_min = std::numeric_limits<long>::min();
    expect_as_untyped<long>("ld", static_cast<double>(long_min), "\n", long_min);
    constexpr unsigned long ulong_max = std::numeric_limits<unsigned long>::max();
    expect_as_untyped<unsigned long>("lu", 0, std::to_string(ulong_max) + "\n", ulong_max);
    expect_as_untyped<float>("e", 1500, "\n", 1500.0f);
    expect_as_untyped<double>("lf", 0.25, " 0.3\n", 0.3);
    expect_as_untyped<double>("%.3le", 0.25, "12345.678\n", 12345.678);
}

TEST(Typed, LiteralSpecsAtTheCallSite)
{
    Console con("10\n\n");
    double d = 0;
    int n = 0;
    valio::vin(con.in, con.out, "Diameter", d, "lf", 0.25);
    valio::vin(con.in, con.out, "Speed", n, "d", 1500, "rpm");
    valio::vpr(con.out, "R", 12345.0, "le\n");
    EXPECT_EQ(d, 10);
    EXPECT_EQ(n, 1500);
    EXPECT_EQ(con.written(), "Diameter [0.25] ? Speed [1,500 rpm] ? R = 12.345 E3\n");
}

TEST(Typed, TextTakesTheWholeReply)
{
    std::string reply(1000, 'a');
    Console con(reply + "\n\n");
    std::string name = "abc";
    valio::vin(con.in, con.out, "Name", name, "s", 0, "not shown");
    EXPECT_EQ(name, reply);
    valio::vin(con.in, con.out, "Name", name, "s", 0);
    EXPECT_EQ(name, reply);
    EXPECT_EQ(con.written(), "Name [abc] ? Name [" + reply + "] ? ");
}

TEST(Typed, TextShowsAsTheUntypedCall)
{
    Console typed;
    Console untyped;
    std::string s = "abc";
    valio::vpr(typed.out, "Name", s, "%5s|\n");
    valio::vpr(untyped.out, "Name", "abc", "%5s|\n");
    EXPECT_EQ(typed.written(), "Name =   abc|\n");
    EXPECT_EQ(typed.written(), untyped.written());
}

struct Mismatch {
    const char* name;
    const char* spec;
    const char* prompt;
    const char* shown;
};

class RuntimeMismatch : public testing::TestWithParam<Mismatch> {};

TEST_P(RuntimeMismatch, ReadsShowsAndStoresNothing)
{
    const Mismatch& m = GetParam();
    Console con("5\n");
    int n = 42;
    valio::vin(con.in, con.out, "n", n, valio::runtime(m.spec), 7, "");
    EXPECT_EQ(con.written(), m.prompt);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(con.unread(), "5\n");

    Console shown;
    valio::vpr(shown.out, "n", n, valio::runtime(m.spec));
    EXPECT_EQ(shown.written(), m.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, RuntimeMismatch,
    testing::Values(Mismatch{"DoubleSpec", "lf", "n [VIN ERROR\n", "vpr ERROR\n"},
                    Mismatch{"LongSpec", "ld", "n [VIN ERROR\n", "vpr ERROR\n"},
                    Mismatch{"UnusableSpec", "x", "n [cf ERROR\nVIN ERROR\n",
                             "cf ERROR\nvpr ERROR\n"}),
    CaseName());

TEST(Typed, RuntimeMismatchForText)
{
    Console con("xyz\n");
    std::string name = "abc";
    valio::vin(con.in, con.out, "Name", name, valio::runtime("d"), 0);
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(con.written(), "Name [VIN ERROR\n");
    EXPECT_EQ(con.unread(), "xyz\n");
}

TEST(Typed, RuntimeSpecThatMatches)
{
    Console con("2.5\n");
    const char* spec = "lf";
    double d = 0;
    valio::vin(con.in, con.out, "d", d, valio::runtime(spec), 1);
    EXPECT_EQ(d, 2.5);
}

// An address of a typed variable, a char's apart, goes to the typed
// front, and a spec in a variable is checked when the call is made; a
// void* and a char* take the spec's word, as the untyped calls do.
TEST(Typed, AddressesAreCheckedButVoidAndChar)
{
    Console con("2.5\n");
    double d = 0;
    double* p = &d;
    const char* spec = "lf";
    EXPECT_EQ(valio::vin(con.in, con.out, "d", p, spec, 0.25, ""), valio::reply::given);
    const char* an_ints = "d";
    EXPECT_EQ(valio::vpr(con.out, "d", p, an_ints), -1);  // refused
    void* untyped = &d;
    valio::vpr(con.out, " d", untyped, spec);
    char text[valio::text_size] = "abc";
    char* chars = text;
    valio::vpr(con.out, " t", chars, "s");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(con.written(), "d [0.25] ? vpr ERROR\n d = 2.5 t = abc");
}

}  // namespace
