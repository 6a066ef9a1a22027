// What valio shows: the class that cf gives a spec, the decimals that ndec
// finds for a value, and the text that vpr writes, in engineering notation
// and with its digits grouped where it is due.
#include "valio/valio.h"

#include "case_name.h"
#include "classes.h"
#include "console.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

// Where a long is 64 bits, and where 32 (i386).
constexpr bool long64 = sizeof(long) == 8;

// cf

struct Spec {
    const char* name;
    const char* spec;
    int cls;
};

class Classify : public testing::TestWithParam<Spec> {};

TEST_P(Classify, GivesTheClassAndReportsOnlyUnusableSpecs)
{
    Console con;
    EXPECT_EQ(valio::cf(con.out, GetParam().spec), GetParam().cls);
    EXPECT_EQ(con.written(), GetParam().cls < 0 ? "cf ERROR\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Specs, Classify,
    testing::Values(Spec{"Char", "c", valio::c_char}, Spec{"Text", "s", valio::c_text},
                    Spec{"IntD", "d", valio::c_int}, Spec{"IntI", "i", valio::c_int},
                    Spec{"Unsigned", "u", valio::c_uint}, Spec{"FloatF", "f", valio::c_float},
                    Spec{"FloatG", "G", valio::c_float}, Spec{"Double", "lf", valio::c_double},
                    Spec{"Short", "hd", valio::c_short},
                    Spec{"UnsignedShort", "hu", valio::c_ushort}, Spec{"Long", "ld", valio::c_long},
                    Spec{"UnsignedLong", "lu", valio::c_ulong},
                    Spec{"LongDoubleLetterIsDouble", "Le", valio::c_double},
                    Spec{"CompleteSpec", "%8.3lf", valio::c_double},
                    // plain letter searches, literal text included
                    Spec{"HfIsLong", "hf", valio::c_long}, Spec{"LoneLIsText", "l", valio::c_text},
                    Spec{"CInLiteralTextIsChar", "%.3lf sec", valio::c_char},
                    Spec{"DsIsText", "ds", valio::c_text},
                    Spec{"DuIsUnsigned", "du", valio::c_uint}, Spec{"LoneH", "h", -3},
                    Spec{"NoTypeLetter", "x", -1}, Spec{"Empty", "", -1},
                    // letter case matters
                    Spec{"CapitalD", "D", -1}, Spec{"CapitalF", "lF", valio::c_double}),
    CaseName());

// ndec

TEST(Decimals, DoubleTable)
{
    struct {
        double x;
        const char* spec;
        int n;
    } cases[] = {
        {0.25, "lf", 2},
        {2.0, "lf", 0},
        {0.1, "lf", 1},
        {1.0 / 3, "lf", 9},
        {1e-12, "lf", 0},             // '0' is already within the tolerance
        {1e-9, "lf", 9},              // '0' is off by exactly the tolerance: not within
        {12345.678901234, "le", 10},  // ten significant digits are 1.2e-6 off
        {12345.678, "le", 7},
        {12345.678, "lg", 8},
        {1e300, "lf", 0},  // a 301-digit trial text compared whole
        {-0.5, "lf", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valio::ndec(&c.x, c.spec), c.n) << c.x << ' ' << c.spec;
}

TEST(Decimals, FloatStepsStayInFloat)
{
    // 0.1f is 0.100000001490116...: as a double it would need 9 decimals,
    // but '0.1' already reads back as the same float.
    float tenth = 0.1f;
    EXPECT_EQ(valio::ndec(&tenth, "f"), 1);
    float x = 1500.0f;
    EXPECT_EQ(valio::ndec(&x, "e"), 1);
    EXPECT_EQ(valio::ndec(&x, "f"), 0);
}

TEST(Decimals, OtherClassesReadNothing)
{
    int i = 7;
    EXPECT_EQ(valio::ndec(&i, "d"), 0);
}

TEST(Decimals, UnusableSpecIsReported)
{
    double x = 0.25;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    int n = valio::ndec(&x, "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cf ERROR\n");
    EXPECT_EQ(n, 0);
}

// vpr

// What the untyped vpr shows of value: its address as void*, a text's as
// the text.
template <class T>
std::string shown(const char* label, const T& value, const char* spec)
{
    Console con;
    if constexpr (std::is_array_v<T>)
        valio::vpr(con.out, label, static_cast<const char*>(value), spec);
    else
        valio::vpr(con.out, label, static_cast<const void*>(&value), spec);
    return con.written();
}

TEST(Display, FloatingPointWithFewestDecimals)
{
    EXPECT_EQ(shown("", 0.25, "lf"), "0.25");
    EXPECT_EQ(shown("", 2.0, "lf"), "2");
    EXPECT_EQ(shown("", 0.25, "lf\n"), "0.25\n");
    EXPECT_EQ(shown("", 0.25, "8.3lf\n"), "0.25\n");  // a bare width and precision are dropped
    EXPECT_EQ(shown("", 0.1f, "f"), "0.1");
    EXPECT_EQ(shown("Angle", 12.5, "lf mm"), "Angle = 12.5 mm");
    EXPECT_EQ(shown("x100", 1234567.0, "lf"), "x100 = 1,234,567");  // the label is not grouped
}

TEST(Display, CompleteSpecIsUsedAsItStands)
{
    EXPECT_EQ(shown("", 0.25, "%8.3lf"), "   0.250");
    EXPECT_EQ(shown("", 1.5f, "%.2f%%"), "1.50%");
    EXPECT_EQ(shown("", 0.25f, "[%5.1f]"), "[  0.2]");
    EXPECT_EQ(shown("", 42, "%5d"), "   42");
    // a directive that prints nothing is no failure
    EXPECT_EQ(shown("Name", "", "%.8s|"), "Name = |");
    EXPECT_EQ(shown("", "abc", "%.0s|"), "|");
}

TEST(Display, EveryClass)
{
    EXPECT_EQ(shown("", 'Y', "c"), "Y");
    EXPECT_EQ(shown("Name", "abc", "s"), "Name = abc");
    EXPECT_EQ(shown("Name", "", "s"), "Name = ");
    EXPECT_EQ(shown("", short{-300}, "hd"), "-300");
    EXPECT_EQ(shown("", static_cast<unsigned short>(65535), "hu"), "65535");
    EXPECT_EQ(shown("", -12, "d"), "-12");
    EXPECT_EQ(shown("", 4294967295u, "u"), "4,294,967,295");
    EXPECT_EQ(shown("", std::numeric_limits<long>::min(), "ld"),
              long64 ? "-9,223,372,036,854,775,808" : "-2,147,483,648");
    EXPECT_EQ(shown("", std::numeric_limits<unsigned long>::max(), "lu"),
              long64 ? "18,446,744,073,709,551,615" : "4,294,967,295");
    EXPECT_EQ(shown("", 1e-12, "lf"), "0");
}

TEST(Display, NewlineOfTheSpecEndsTheText)
{
    EXPECT_EQ(shown("", 7, "d\n"), "7\n");
    EXPECT_EQ(shown("", 'x', "c\n"), "x\n");
    EXPECT_EQ(shown("", '\0', "c\n"), "\n");  // the char ends the text, not the line
}

TEST(Display, LongRenderingsStayWhole)
{
    EXPECT_EQ(shown("", 1e30, "lf"), "1,000,000,000,000,000,019,884,624,838,656");
    std::string tail(100, 'z');
    EXPECT_EQ(shown("", 1.5, ("lf " + tail).c_str()), "1.5 " + tail);
    EXPECT_EQ(shown("", 3, ("%d " + tail).c_str()), "3 " + tail);
    EXPECT_EQ(shown("", "abc", "%-30s|"), "abc                           |");
    for (int width : {63, 64, 65}) {  // around the size of the first rendering pass
        char spec[8];
        std::snprintf(spec, sizeof spec, "%%%dd", width);
        EXPECT_EQ(shown("", 1, spec), std::string(width - 1, ' ') + "1");
    }
}

TEST(Display, ReturnsTheResultOfTheLastWrite)
{
    Console con;
    double x = 0.25;
    const void* untyped = &x;
    EXPECT_EQ(valio::vpr(con.out, "x", untyped, "lf"), 4);
    EXPECT_EQ(valio::vpr(con.out, "x", untyped, "q"), 10);
    EXPECT_EQ(con.written(), "x = 0.25cf ERROR\nvpr ERROR\n");
}

TEST(Display, UnusableSpecShowsNothingElse)
{
    EXPECT_EQ(shown("Speed", 1.0, "x"), "cf ERROR\nvpr ERROR\n");
}

// Specs whose directive does not fit the argument of their class: passing
// them on to the print conversion would be undefined.
struct Unfit {
    const char* name;
    const char* spec;
};

class Misfit : public testing::TestWithParam<Unfit> {};

TEST_P(Misfit, IsRefusedWithoutShowingTheValue)
{
    double value = 0;
    Console con;
    valio::vpr(con.out, "v", static_cast<const void*>(&value), GetParam().spec);
    EXPECT_EQ(con.written(), "vpr ERROR\n");
}

INSTANTIATE_TEST_SUITE_P(
    Specs, Misfit,
    testing::Values(
        Unfit{"CharClassDoubleDirective", "%.3lf sec"}, Unfit{"LongDoubleDirective", "%Le"},
        Unfit{"LongClassNoDirective", "hf"}, Unfit{"TextClassNoDirective", "l"},
        Unfit{"TextClassIntDirective", "%ds"}, Unfit{"DoubleClassIntDirective", "%d lf"},
        Unfit{"WritesThroughAPointer", "%d%n"},
        // take an extra int
        Unfit{"StarWidth", "%*d"}, Unfit{"StarPrecision", "%.*lf"},
        Unfit{"SecondDirective", "%d %d"}, Unfit{"LongClassLongLongDirective", "lld"},
        Unfit{"NoDirectiveAtAll", "%%d"}, Unfit{"Positional", "%1$d"},
        Unfit{"WideCharForAChar", "%lc"}, Unfit{"Pointer", "%p d"}, Unfit{"Incomplete", "d%"},
        // flags and precisions that C leaves undefined
        Unfit{"AlternateInt", "%#d"}, Unfit{"ZeroPaddedText", "%05s"},
        Unfit{"PrecisionOfAChar", "%.2c"}, Unfit{"GroupedHex", "%'x d"},
        // fields too wide for any console
        Unfit{"FieldBeyondTheLimit", "%4097d"}, Unfit{"PrecisionBeyondTheLimit", "%.99999lf"},
        Unfit{"FieldBeyondAnInt", "%99999999999999999999d"},
        // integers converted to a narrower type
        Unfit{"IntAsSignedChar", "%hhd"}, Unfit{"IntAsUnsignedChar", "%hhu"},
        Unfit{"LongAsShort", "%hd l"}, Unfit{"LongAsUnsignedChar", "%hhu l"},
        Unfit{"IntWithLongDoubleFlag", "%Ld"},
        // a lone '%' at the end of a long spec
        Unfit{"LonePercentAtTheEnd", "d.....................................%"}),
    CaseName());

TEST(Display, FittingVariantsAreAllowed)
{
    EXPECT_EQ(shown("", 255, "%x d"), "ff d");
    EXPECT_EQ(shown("", 'A', "%hhd c"), "65 c");
    EXPECT_EQ(shown("", short{-300}, "%hd"), "-300");
    EXPECT_EQ(shown("", 42, "%05d"), "00,042");  // the padding zeros are digits too
    EXPECT_EQ(shown("", 'A', "%d c"), "65 c");
    EXPECT_EQ(shown("", 2.5, "%+8.2lf"), "   +2.50");
    EXPECT_EQ(shown("", 2.5, "%a lf"), "0x1.4p+1 lf");
    EXPECT_EQ(shown("", 255, "%#x d"), "0xff d");
    EXPECT_EQ(shown("", 1234, "%'d"), "1,234");
    EXPECT_EQ(shown("", 1, "%4096d").size(), 4096u);
}

// engineering notation and digit grouping, as vpr shows them

template <class T>
struct Staged {
    const char* name;
    T value;
    const char* spec;
    const char* text;

    friend void PrintTo(const Staged& c, std::ostream* os)
    {
        *os << c.value << " '" << c.spec << "'";
    }
};

using DoubleCase = Staged<double>;
class DoubleStages : public testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleStages, Show)
{
    EXPECT_EQ(shown("", GetParam().value, GetParam().spec), GetParam().text);
}

constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Engineering, DoubleStages,
    testing::Values(DoubleCase{"Thousands", 12345.0, "le", "12.345 E3"},
                    DoubleCase{"NegativeMicro", -0.00047, "le", "-470 E-6"},
                    DoubleCase{"HundredsOfNano", 5e-7, "le", "500 E-9"},
                    DoubleCase{"HundredsAtE0", 100.0, "le", "100 E0"},
                    DoubleCase{"NegativeThousands", -12000.0, "le", "-12 E3"},
                    DoubleCase{"One", 1.0, "le", "1 E0"},
                    DoubleCase{"Hundredth", 0.01, "le", "10 E-3"},
                    DoubleCase{"CapitalLE", 1e30, "LE", "1 E30"},
                    DoubleCase{"LargestDouble", 1.7976931348623157e308, "le", "179.769313486 E306"},
                    // an 'e' in the literal text counts as well
                    DoubleCase{"EInLiteralText", 12.5, "%.2lf deg", "12.5 E0 deg"},
                    DoubleCase{"EInBareSpecText", -12.5, "lf deg", "-12.5 E0 deg"},
                    // only exponent renderings of a 'g' conversion are written again
                    DoubleCase{"GWithExponent", 1e20, "lg", "100 E18"},
                    DoubleCase{"GWithoutExponentIsGrouped", 12345.678, "lg", "12,345.678"},
                    // the width and precision of a '%' spec do not carry over
                    DoubleCase{"PrecisionDoesNotCarryOver", 12345.678, "%.3le", "12.345678 E3"},
                    DoubleCase{"WidthDoesNotCarryOver", 0.000123, "%12.2le", "123 E-6"},
                    // the spec's tail follows, a newline included
                    DoubleCase{"NewlineInTheTail", 12345.0, "le\n", "12.345 E3\n"},
                    DoubleCase{"NewlineBeforeTheDirective", 12345.0, "\n%le", "12.345 E3\n"},
                    DoubleCase{"PercentInTheTail", 0.5, "%le%%", "500 E-3%"},
                    // text before the '%' does not carry over, nor anything when no
                    // conversion letter follows it
                    DoubleCase{"TextBeforeTheDirective", 12345.0, "Rate %le", "12.345 E3"},
                    DoubleCase{"PercentWithoutConversionLetter", 1.875, "le %a", "1.875 E0"},
                    // the tail after the first '%' is shown, never used as a format
                    DoubleCase{"TailAfterTheFirstPercentShownAsItIs", 1.23456, "100%% off %le",
                               "1.23456 E0f %le"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(ValuesWithoutExponent, DoubleStages,
                         testing::Values(DoubleCase{"Zero", 0.0, "le", "0 E0"},
                                         DoubleCase{"NegativeZero", -0.0, "le", "0 E0"},
                                         DoubleCase{"ZeroWithATail", 0.0, "%.1lf deg", "0 E0 deg"},
                                         DoubleCase{"Infinity", inf, "le", "inf"},
                                         DoubleCase{"NegativeInfinity", -inf, "le", "-inf"},
                                         DoubleCase{"InfinityWithATail", inf, "lf deg", "inf deg"},
                                         DoubleCase{"NotANumber", std::nan(""), "le", "nan"}),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(
    Mended, DoubleStages,
    testing::Values(
        // a mantissa that the fewest decimals round up to 1000
        DoubleCase{"MantissaRoundedUpToAThousand", 999999.9999999, "le", "1 E6"},
        DoubleCase{"NegativeMantissaRoundedUpToAThousand", -999999.9999999, "le", "-1 E6"},
        DoubleCase{"GMantissaRoundedUpToAThousand", 999.9999999999, "lg", "1 E3"},
        // below 1e-308, where 10^-e alone is beyond the double range
        DoubleCase{"Subnormal", 1e-310, "le", "100 E-312"},
        DoubleCase{"SmallestSubnormal", 5e-324, "le", "4.940656458 E-324"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Grouping, DoubleStages,
    testing::Values(
        DoubleCase{"NegativeThousands", -1234.5, "lf", "-1,234.5"},
        DoubleCase{"NegativeHundreds", -123.5, "lf", "-123.5"},
        DoubleCase{"MillionsWithANewline", 1234567.125, "lf\n", "1,234,567.125\n"},
        DoubleCase{"Thousand", 1000.0, "lf", "1,000"},
        DoubleCase{"BelowAThousand", 999.0, "lf", "999"},
        DoubleCase{"DecimalsAreNotGrouped", 0.0001234, "lf", "0.0001234"},
        DoubleCase{"FieldGrowsByTheComma", -1234.0, "%12.2lf", "    -1,234.00"},
        DoubleCase{"ThirtyOneDigits", 1e30, "lf", "1,000,000,000,000,000,019,884,624,838,656"},
        // a comma just after the first digit
        DoubleCase{"CommaAfterTheFirstDigit", 123456789012345678.0, "lf",
                   "123,456,789,012,345,680"},
        // the literal text around the number is left alone
        DoubleCase{"TextAroundLeftAlone", 1234.5, "%.1lf mm (approx.)\n", "1,234.5 mm (approx.)\n"},
        DoubleCase{"DigitInTheUnits", 1234567.0, "lf m2", "1,234,567 m2"},
        DoubleCase{"DigitInTheTextBefore", 1234.5, "No. 3: %.1lf", "No. 3: 1,234.5"},
        // a hexadecimal rendering stays as printf gives it
        DoubleCase{"HexFloatIsNotGrouped", 1234567.0, "%.0la lf", "0x1p+20 lf"},
        DoubleCase{"SubnormalHexFloatIsNotGrouped", 5e-324, "%.0la lf", "0x0p-1022 lf"},
        DoubleCase{"CapitalHexFloatIsNotGrouped", 1234567.0, "%.2A lf", "0X1.2DP+20 lf"}),
    CaseName());

using FloatCase = Staged<float>;
class FloatStages : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatStages, Show)
{
    EXPECT_EQ(shown("", GetParam().value, GetParam().spec), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    InFloatPrecision, FloatStages,
    testing::Values(FloatCase{"Engineering", 1500.0f, "e", "1.5 E3"},
                    FloatCase{"Grouped", 1500.0f, "f", "1,500"},
                    // 0.1f is 0.100000001490116...: scaled in double it would show decimals
                    FloatCase{"ScaledInFloat", 0.1f, "e", "100 E-3"},
                    FloatCase{"CapitalE", -12000.0f, "E", "-12 E3"},
                    FloatCase{"Zero", 0.0f, "e", "0 E0"},
                    FloatCase{"Infinity", std::numeric_limits<float>::infinity(), "e", "inf"},
                    FloatCase{"SmallestSubnormal", 1e-45f, "e", "1.4012985 E-45"}),
    CaseName());

struct Grouped {
    const char* name;
    const char* label;
    long long value;
    const char* spec;
    const char* text;

    friend void PrintTo(const Grouped& c, std::ostream* os)
    {
        *os << c.value << " '" << c.spec << "'";
    }
};

class IntegerGrouping : public testing::TestWithParam<Grouped> {};

// Shows the value in the class its spec names.
TEST_P(IntegerGrouping, Show)
{
    const Grouped& c = GetParam();
    std::string text = with_number_type(valio::cf(c.spec), [&](auto type) {
        using T = typename decltype(type)::type;
        return shown(c.label, static_cast<T>(c.value), c.spec);
    });
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, IntegerGrouping,
    testing::Values(Grouped{"LongMillions", "", 123456789, "ld", "123,456,789"},
                    Grouped{"NegativeLongBelowAThousand", "", -12, "ld", "-12"},
                    Grouped{"LabelledLong", "Speed", 1234567, "ld", "Speed = 1,234,567"},
                    Grouped{"LabelledInt", "Speed", 1234, "d", "Speed = 1,234"},
                    Grouped{"NegativeThousand", "", -1000, "d", "-1,000"},
                    Grouped{"Hundred", "", 100, "d", "100"},
                    Grouped{"FieldGrowsByTheComma", "", 1234, "%8d", "    1,234"},
                    Grouped{"UnsignedBillions", "", 4000000000, "u", "4,000,000,000"},
                    Grouped{"UnitsAfterTheNumber", "", 1234, "d rpm", "1,234 rpm"},
                    // a directive of the other signedness shows what printf
                    // shows of the class's value
                    Grouped{"SignedDirectiveOfAnUnsigned", "", 4000000000, "%d u",
                            "-294,967,296 u"},
                    // classes 0 to 3 are never grouped
                    Grouped{"ShortIsNotGrouped", "", 12345, "hd", "12345"},
                    Grouped{"UnsignedShortIsNotGrouped", "", 65535, "hu", "65535"},
                    Grouped{"CharIsNotGrouped", "", 'Y', "c", "Y"},
                    Grouped{"CharAsANumberIsNotGrouped", "", 49, "%d c", "49 c"},
                    Grouped{"SignedDirectiveOfAnUnsignedShort", "", 65535, "%hd u", "-1 u"},
                    // only the number is grouped: digits and points in the
                    // literal text around it are left alone
                    Grouped{"PointInTheTextAfter", "", 1234, "%d pt.", "1,234 pt."},
                    Grouped{"DigitInTheUnits", "", 1234, "%d mm2\n", "1,234 mm2\n"},
                    Grouped{"DigitInTheUnitsOfALong", "", 1234567, "%ld mm2\n", "1,234,567 mm2\n"},
                    Grouped{"DigitInTheTextBefore", "", 12345, "No. 5: %d", "No. 5: 12,345"},
                    Grouped{"DigitsInABareSpecsText", "", 123456, "d Nm x10", "123,456 Nm x10"},
                    Grouped{"LeftAlignedAfterAPercent", "", 1234, "%%5 %-7d|", "%5 1,234   |"},
                    Grouped{"ZeroPaddedWithAVersion", "", 42, "%05d (v2.0)", "00,042 (v2.0)"},
                    // hexadecimal renderings stay as printf gives them; octal
                    // digits come in whole groups of bits, and are grouped
                    Grouped{"HexIsNotGrouped", "", 0xabc1234, "%x u", "abc1234 u"},
                    Grouped{"CapitalHexIsNotGrouped", "", 0xabc1234, "%X u", "ABC1234 u"},
                    Grouped{"AlternateHexIsNotGrouped", "", 0x1234567, "%#x u", "0x1234567 u"},
                    Grouped{"LongHexIsNotGrouped", "", 0x12345678, "%lx lu", "12345678 lu"},
                    Grouped{"OctalIsGrouped", "", 01234567, "%o u", "1,234,567 u"}),
    CaseName());

}  // namespace
