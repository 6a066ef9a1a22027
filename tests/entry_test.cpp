// What vin reads: the prompt it writes, the line it takes, what it stores
// and the status it returns.
#include "valio/valio.h"

#include "case_name.h"
#include "classes.h"
#include "console.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Where a long is 64 bits, and where 32 (i386).
constexpr bool long64 = sizeof(long) == 8;

// Stored is a double whatever the spec's class, since enter converts the result before it is
// compared. Rows therefore need values that a double holds exactly, such as 4294967295 or 1e19.
// The prompt field is the text between "L [" and "] ? ", with the units where they are shown.
struct Entry {
    const char* name;
    const char* spec;
    double dflt;
    const char* units;
    const char* reply;
    const char* prompt;
    double stored;

    // GoogleTest finds this overload by argument lookup and prints the case's name in a failure
    // message instead of the raw bytes of the struct.
    friend void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }
};

// Stores through a target of the class's own type and returns it as a double.
double enter(Console& con, const Entry& e)
{
    // The by-value parameter serves as the target, so its type decides how many bytes vin may
    // write. The cast to void* picks the untyped form, which has just the spec to tell it what the
    // pointer leads to.
    auto run = [&](auto v) {
        valio::vin(con.in, con.out, "L", static_cast<void*>(&v), e.spec, e.dflt, e.units);
        return static_cast<double>(v);
    };
    // The class that cf reads from the spec selects a tag whose member type is the matching C++
    // type. Target and spec thus agree, which the void pointer cannot check. The target starts
    // value-initialized, as zero.
    return with_number_type(valio::cf(e.spec),
                            [&](auto type) { return run(typename decltype(type)::type{}); });
}

// An empty fixture is enough to carry the parameter. The table below instantiates it as
// Replies/Enter, so the plain TEST cases named Enter further down form a separate suite and need
// no parameter.
class Enter : public testing::TestWithParam<Entry> {};

// Three things are checked for one call: the stored value, the exact prompt with no newline after
// it, and how far the input was read.
TEST_P(Enter, PromptsReadsOneLineAndStores)
{
    const Entry& e = GetParam();
    // The second line is bait: if vin read past the first newline, or stopped before it, unread()
    // would differ from "next\n".
    Console con(std::string(e.reply) + "next\n");
    EXPECT_EQ(enter(con, e), e.stored);
    EXPECT_EQ(con.written(), std::string("L [") + e.prompt + "] ? ");
    EXPECT_EQ(con.unread(), "next\n");
}

// Integer defaults are truncated toward zero and then wrapped: 1500.7 shows as 1,500, -7.9 as -7,
// 70000 in a short as 70000 - 65536 = 4464, and 321 in a char as 321 - 256 = 65, an 'A'. Thousands
// are grouped for d, u, ld, lu and lf but not for hd and hu, hence 40000 without a comma. A typed
// comma ends the number, so the reply 1,500 stores 1. Float rows expect 0.1f, as 0.1 itself would
// not compare equal after rounding to float.
INSTANTIATE_TEST_SUITE_P(
    Replies, Enter,
    testing::Values(
        Entry{"DoubleDefault", "lf", 2.0, "", "\n", "2", 2.0},
        Entry{"DoubleLeadingBlank", "lf", 0.25, "", " 0.3\n", "0.25", 0.3},
        Entry{"DoubleUnits", "lf", 0.25, "mm", "\n", "0.25 mm", 0.25},
        Entry{"Unconvertible", "lf", 0.25, "", "abc\n", "0.25", 0.25},
        Entry{"ConvertiblePrefix", "lf", 0.25, "", "2.5mm\n", "0.25", 2.5},
        Entry{"ExponentConversionReads", "le", 1.0, "", "2.5\n", "1 E0", 2.5},
        Entry{"EngineeringDefault", "le", 12345.0, "Hz", "\n", "12.345 E3 Hz", 12345.0},
        Entry{"IntTruncatedDefault", "d", 1500.7, "rpm", "\n", "1,500 rpm", 1500},
        Entry{"DigitsInTheSpecsText", "lf m2", 1234567, "", "\n", "1,234,567 m2", 1234567},
        Entry{"DigitsInBareIntSpec", "d Nm x10", 123456, "", "\n", "123,456 Nm x10", 123456},
        Entry{"IntStopsAtComma", "d", 1500.7, "rpm", "1,500\n", "1,500 rpm", 1},
        Entry{"IntPrefix", "d", 0, "", "12abc\n", "0", 12},
        Entry{"IntStopsAtAColon", "d", 0, "", "12:30\n", "0", 12},
        Entry{"NegativeIntReply", "d", 0, "", "-5\n", "0", -5},
        Entry{"NegativeLongReply", "ld", 0, "", " -1234567\n", "0", -1234567},
        Entry{"NegativeToZero", "d", -7.9, "", "\n", "-7", -7},
        Entry{"Short", "hd", -300, "", "\n", "-300", -300},
        Entry{"UnsignedShort", "hu", 40000, "", "65535\n", "40000", 65535},
        Entry{"Unsigned", "u", 3e9, "", "\n", "3,000,000,000", 3e9},
        Entry{"Long", "ld", long64 ? -5e12 : -2e9, "", "\n",
              long64 ? "-5,000,000,000,000" : "-2,000,000,000", long64 ? -5e12 : -2e9},
        Entry{"UnsignedLong", "lu", long64 ? 1e19 : 4e9, "", "\n",
              long64 ? "10,000,000,000,000,000,000" : "4,000,000,000", long64 ? 1e19 : 4e9},
        Entry{"FloatNearest", "f", 0.1, "", "\n", "0.1", 0.1f},
        Entry{"FloatReply", "f", 0.1, "", "0.2\n", "0.1", 0.2f},
        Entry{"CharDefault", "c", 89.0, "", "\n", "Y", 'Y'},
        Entry{"CharBlankReply", "c", 89.0, "", " x\n", "Y", ' '},
        // out-of-range defaults keep their low-order bits
        Entry{"ShortWraps", "hd", 70000, "", "\n", "4464", 4464},
        Entry{"UnsignedShortWraps", "hu", -1, "", "\n", "65535", 65535},
        Entry{"UnsignedWraps", "u", -1, "", "\n", "4,294,967,295", 4294967295.0},
        Entry{"CharWraps", "c", 321, "", "\n", "A", 'A'},
        Entry{"HugeIsZero", "ld", 1e300, "", "\n", "0", 0},
        Entry{"BeyondTwoToThe64", "lu", 0x1p64 + 4096, "", "\n", "4,096", 4096},
        Entry{"InfinityIsZero", "d", std::numeric_limits<double>::infinity(), "", "\n", "0", 0},
        Entry{"NanIsZero", "hu", std::nan(""), "", "\n", "0", 0},
        Entry{"FloatOverflows", "f", 1e300, "", "\n", "inf",
              std::numeric_limits<double>::infinity()},
        // a reply beyond the type's range keeps the default
        Entry{"ShortReplyBeyond", "hd", 5, "", "70000\n", "5", 5},
        Entry{"UnsignedReplyNegative", "u", 5, "", "-1\n", "5", 5},
        Entry{"IntReplyBeyondLong", "d", 5, "", "99999999999999999999\n", "5", 5},
        Entry{"LongReplyBeyond", "ld", 5, "", "-99999999999999999999\n", "5", 5},
        Entry{"FloatReplyOverflows", "f", 5, "", "3.5e38\n", "5", 5},
        // every reply line is read whole, however long
        Entry{"LongReplyConvertsWhole", "lf", 0, "",
              "0.00000000000000000000000000000000000000000000000000125\n", "0", 1.25e-51},
        Entry{"LongTrailingTextIsConsumed", "d", 0, "",
              "5 ........................................"
              "..........................................................\n",
              "0", 5}),
    CaseName());

TEST(Enter, EndOfInputStoresTheDefault)
{
    Console con;
    double d = 9;
    valio::vin(con.in, con.out, "d", static_cast<void*>(&d), "lf", 0.25, "");
    EXPECT_EQ(d, 0.25);
}

// End of input ends a line as a newline does, provided some characters came first: 7 is stored,
// not the default 3.
TEST(Enter, LastLineWithoutNewlineIsAReply)
{
    Console con("7");
    int i = 0;
    valio::vin(con.in, con.out, "i", static_cast<void*>(&i), "d", 3, "");
    EXPECT_EQ(i, 7);
}

// The label and the opening bracket are already written when the spec is rejected, so they come
// before both error lines. The prompt is not finished, the 5 stays in the input and d keeps its 9.
TEST(Enter, UnusableSpecReadsAndStoresNothing)
{
    Console con("5\n");
    double d = 9;
    valio::vin(con.in, con.out, "Label", static_cast<void*>(&d), "x", 0.25, "");
    EXPECT_EQ(con.written(), "Label [cf ERROR\nVIN ERROR\n");
    EXPECT_EQ(d, 9);
    EXPECT_EQ(con.unread(), "5\n");
}

// A spec that vpr cannot show is no use for a prompt either.
TEST(Enter, MisfitSpecReadsAndStoresNothing)
{
    // In contrast to the spec x above, no "cf ERROR" line is expected here, just the one from vin.
    // Were the default stored after all, 65 would turn the '?' into an 'A'.
    for (const char* spec : {"%.3lf sec", "%Lf", "%lf %lf", "%d%n"}) {
        Console con("xyz\n");
        char c = '?';
        valio::vin(con.in, con.out, "Time", &c, spec, 65, "");
        // Streaming the spec into the assertion names the loop pass that failed.
        EXPECT_EQ(con.written(), "Time [VIN ERROR\n") << spec;
        EXPECT_EQ(c, '?') << spec;
        EXPECT_EQ(con.unread(), "xyz\n") << spec;
    }
}

// A text target with guard bytes on both sides, to show any overrun.
struct TextTarget {
    // Char arrays need no alignment, so the three members lie side by side without padding. A
    // single byte written past either end of text, even a terminator, changes a guard string.
    char before[8] = "guard";
    char text[valio::text_size] = "abc";
    char after[8] = "guard";
};

// A text target shows its text as the default, and never the units; an
// empty reply keeps the text, and any other replaces it, cut to the size
// of the target, while the whole line is read.
struct TextReply {
    // Reply and stored are std::string because some rows build them from a repeat count. Held is
    // copied into the target with strcpy, so it has to be shorter than text_size.
    const char* name;
    const char* held;   // the target's text before the call
    std::string reply;  // the line, without its newline
    const char* units;
    std::string stored;

    // Shows the row by its name in failure messages, in place of a byte dump.
    friend void PrintTo(const TextReply& c, std::ostream* os) { *os << c.name; }
};

class EnterText : public testing::TestWithParam<TextReply> {};

// The guards are checked in the rows that fit as well as in those that are cut, so an overrun
// cannot hide behind a correct text.
TEST_P(EnterText, ShowsTheTextAndKeepsOrReplacesIt)
{
    const TextReply& c = GetParam();
    // The newline is added here, so the reply field of a row must not hold one of its own. The
    // line "next" shows whether an overlong reply was consumed to its end.
    Console con(c.reply + "\nnext\n");
    TextTarget t;
    std::strcpy(t.text, c.held);
    // The number 0 plays no part for a text: the prompt is expected to show what the target holds,
    // even where the row gives units.
    valio::vin(con.in, con.out, "Name", t.text, "s", 0, c.units);
    EXPECT_EQ(std::string(t.text), c.stored);
    EXPECT_EQ(con.written(), std::string("Name [") + c.held + "] ? ");
    EXPECT_STREQ(t.before, "guard");
    EXPECT_STREQ(t.after, "guard");
    EXPECT_EQ(con.unread(), "next\n");
}

// The target takes 39 characters and a terminator, so 39 b's are kept whole and 40 lose one. The
// reply xy over abcdef must give xy and not xycdef, which shows that the terminator is written
// right after the new text.
INSTANTIATE_TEST_SUITE_P(
    Replies, EnterText,
    testing::Values(
        TextReply{"EmptyReplyKeepsTheText", "abc", "", "units are not shown", "abc"},
        TextReply{"ReplyReplacesTheText", "abc", "xyz", "", "xyz"},
        TextReply{"ShorterReplyEndsTheText", "abcdef", "xy", "", "xy"},
        // at the size of the target, less its terminator, and past it
        TextReply{"ReplyThatFillsTheText", "abc", std::string(39, 'b'), "", std::string(39, 'b')},
        TextReply{"ReplyOneTooLongIsCut", "abc", std::string(40, 'b'), "", std::string(39, 'b')},
        TextReply{"LongReplyIsCutToTheTextSizeAndConsumedWhole", "abc", std::string(100, 'a'), "",
                  std::string(39, 'a')}),
    CaseName());

// Reply lines keep their first 4096 characters, without a CR before the
// newline; the rest of the line is read and dropped.

struct Cut {
    // End may hold carriage returns as well as the newline, and length leaves them out. Kept
    // counts what survives, so a surviving CR adds one: length 4094 with two CRs gives 4095.
    const char* name;
    std::size_t length;  // of the line, up to its CR or newline
    const char* end;
    std::size_t kept;
    bool cut;  // as reply_line tells it

    // Prints the line's length and the number of bytes that end it, so the CRLF row at the limit
    // reads "4096 and 2".
    friend void PrintTo(const Cut& c, std::ostream* os)
    {
        *os << c.length << " and " << std::strlen(c.end);
    }
};

class LineLimit : public testing::TestWithParam<Cut> {};

// The same long line is read twice, first into a string to see which characters are kept, then
// into a double to see what reply_line reports about them.
TEST_P(LineLimit, KeepsTheFirstCharactersAndDropsTheRest)
{
    const Cut& c = GetParam();
    // The line starts with a convertible 2.5 so that the number read from it is known. Length must
    // be at least 3, or the unsigned subtraction wraps to a huge count.
    std::string line = "2.5" + std::string(c.length - 3, 'x') + c.end;
    Console con(line + line + "next\n");
    std::string text;
    valio::vin(con.in, con.out, "s", text, "s", 0);
    EXPECT_EQ(text.size(), c.kept);
    // Comparing with the front of the raw line also covers a CR that is kept, because it directly
    // follows the x's there.
    EXPECT_EQ(text, line.substr(0, c.kept));
    double d = 0;
    valio::reply_line said{};
    // Status given is expected even when the line was cut: the number sits at the front, and
    // losing the tail does not spoil the conversion.
    EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 1, "", said), valio::reply::given);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(said.length, c.kept);
    EXPECT_EQ(said.cut, c.cut);
    EXPECT_EQ(con.unread(), "next\n");
}

// The limit applies after the CR before the newline is dropped. So 4096 characters with CRLF are
// not cut, while 4096 with two CRs leave 4097, which is one too many and sets cut.
INSTANTIATE_TEST_SUITE_P(Lengths, LineLimit,
                         testing::Values(Cut{"BelowTheLimit", 4095, "\n", 4095, false},
                                         Cut{"AtTheLimit", 4096, "\n", 4096, false},
                                         Cut{"AboveTheLimit", 4097, "\n", 4096, true},
                                         Cut{"Mebibyte", 1 << 20, "\n", 4096, true},
                                         Cut{"CrLfBelowTheLimit", 4095, "\r\n", 4095, false},
                                         Cut{"CrLfAtTheLimit", 4096, "\r\n", 4096, false},
                                         Cut{"CrLfAboveTheLimit", 4097, "\r\n", 4096, true},
                                         // only the CR just before the newline is dropped
                                         Cut{"TwoCrsBelowTheLimit", 4094, "\r\r\n", 4095, false},
                                         Cut{"TwoCrsAtTheLimit", 4095, "\r\r\n", 4096, false},
                                         Cut{"TwoCrsAboveTheLimit", 4096, "\r\r\n", 4096, true}),
                         CaseName());

// A reply whose number lies beyond the range of the variable's type does
// not convert: the default is stored, and the line says why.  The type's
// own limits convert, and a number too small for a float or double reads
// as the nearest value.  A long is 32 bits on some platforms.
struct Ranged {
    // Stored is text because a double cannot hold the limits of a 64-bit long: 9223372036854775807
    // would round to 9223372036854775808, and the two rows beside that limit could not be told
    // apart.
    const char* name;
    const char* spec;
    const char* reply;
    bool beyond;
    const char* stored;  // the value as std::to_string shows it, when not beyond

    // Prints the reply and its spec, which between them say what was tried.
    friend void PrintTo(const Ranged& c, std::ostream* os) { *os << c.reply << ' ' << c.spec; }
};

class Range : public testing::TestWithParam<Ranged> {};

// Runs one row with T as the variable's type. T must match the spec's class, or vin would refuse
// the call and neither expected status would come back.
template <class T>
void expect_range(const Ranged& c)
{
    Console con(std::string(c.reply) + "\n");
    // Zero differs from the default 5, so a row beyond the range also proves that the default was
    // written.
    T v = 0;
    valio::reply_line line{};
    // The spec comes from a table and not from a literal in the call, so it is passed through
    // valio::runtime.
    valio::reply r = valio::vin(con.in, con.out, "x", v, valio::runtime(c.spec), 5, "", line);
    EXPECT_EQ(r, c.beyond ? valio::reply::defaulted : valio::reply::given);
    EXPECT_EQ(line.out_of_range, c.beyond);
    // Both sides go through std::to_string for the same type, so a defaulted float is compared in
    // the same form, as 5.000000, and not as 5.
    EXPECT_EQ(std::to_string(v), c.beyond ? std::to_string(T{5}) : c.stored);
}

// The generic lambda turns the class found at run time into a template argument, so one table can
// serve the integer and floating types together.
TEST_P(Range, BeyondTheTypeKeepsTheDefault)
{
    const Ranged& c = GetParam();
    with_number_type(valio::cf(c.spec),
                     [&](auto type) { expect_range<typename decltype(type)::type>(c); });
}

// Replies are held to the range, while the defaults in the first table wrap: -1 as the default of
// an unsigned short becomes 65535, but the reply -5 is out of range. Minus zero passes, since its
// value is 0. The row 4294967296 for ld converts where a long has 64 bits and is beyond the range
// where it has 32. A tiny 1e-50 is not an error for a float and reads as zero.
INSTANTIATE_TEST_SUITE_P(
    Classes, Range,
    testing::Values(
        Ranged{"ShortMax", "hd", "32767", false, "32767"},
        Ranged{"ShortAboveMax", "hd", "32768", true, ""},
        Ranged{"ShortMin", "hd", "-32768", false, "-32768"},
        Ranged{"ShortNegative", "hd", "-5", false, "-5"},
        Ranged{"ShortBelowMin", "hd", "-32769", true, ""},
        Ranged{"ShortBeyondWithText", "hd", "70000 rpm", true, ""},
        Ranged{"UnsignedShortMax", "hu", "65535", false, "65535"},
        Ranged{"UnsignedShortAboveMax", "hu", "70000", true, ""},
        Ranged{"UnsignedShortNegative", "hu", "-5", true, ""},
        Ranged{"UnsignedShortMinusZero", "hu", "-0", false, "0"},
        Ranged{"IntMax", "d", "+2147483647", false, "2147483647"},
        Ranged{"IntAboveMax", "d", "2147483648", true, ""},
        Ranged{"IntMin", "d", "-2147483648", false, "-2147483648"},
        Ranged{"IntFarBeyond", "d", "99999999999", true, ""},
        Ranged{"IntBeyondEverySixtyFourBits", "d", "99999999999999999999999", true, ""},
        Ranged{"UnsignedMax", "u", "4294967295", false, "4294967295"},
        Ranged{"UnsignedAboveMax", "u", "4294967296", true, ""},
        Ranged{"UnsignedNegative", "u", "-1", true, ""},
        Ranged{"LongOf32BitsAboveMax", "ld", "4294967296", !long64, "4294967296"},
        Ranged{"LongMax", "ld", long64 ? "9223372036854775807" : "2147483647", false,
               long64 ? "9223372036854775807" : "2147483647"},
        Ranged{"LongAboveMax", "ld", long64 ? "9223372036854775808" : "2147483648", true, ""},
        Ranged{"LongMin", "ld", long64 ? "-9223372036854775808" : "-2147483648", false,
               long64 ? "-9223372036854775808" : "-2147483648"},
        Ranged{"LongBelowMin", "ld", long64 ? "-9223372036854775809" : "-2147483649", true, ""},
        Ranged{"UnsignedLongMax", "lu", long64 ? "18446744073709551615" : "4294967295", false,
               long64 ? "18446744073709551615" : "4294967295"},
        Ranged{"UnsignedLongAboveMax", "lu", long64 ? "18446744073709551616" : "4294967296", true,
               ""},
        Ranged{"UnsignedLongNegative", "lu", "-1", true, ""},
        // a float or double beyond its range reads as an infinity: out of
        // range unless the reply spells one
        Ranged{"FloatAboveMax", "f", "1e40", true, ""},
        Ranged{"FloatBelowLowest", "f", "-3.5e38", true, ""},
        Ranged{"FloatHexAboveMax", "f", "0x1p128", true, ""},
        Ranged{"FloatInfinitySpelled", "f", "-Infinity", false, "-inf"},
        Ranged{"FloatUnderflowsToZero", "f", "1e-50", false, "0.000000"},
        Ranged{"DoubleAboveMax", "lf", "1e999", true, ""},
        Ranged{"DoubleBelowLowest", "le", "-2e308", true, ""},
        Ranged{"DoubleInfinitySpelled", "lg", "inf", false, "inf"},
        Ranged{"DoubleUnderflowsToZero", "lf", "1e-400", false, "0.000000"},
        Ranged{
            "DoubleMax", "lf", "1.7976931348623157e308", false,
            "179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
            "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
            "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
            "797826204144723168738177180919299881250404026184124858368.000000"}),
    CaseName());

// A byte-order mark at the very start of a stream: UTF-8's is dropped, as
// a carriage return before the newline is; UTF-16's and UTF-32's make the
// first read fail, nothing stored but the default.  Further on, a mark is
// the reply's own bytes.
struct Marked {
    // Input is a std::string because the UTF-16 and UTF-32 rows contain NUL bytes, at which a
    // plain C string would end.
    const char* name;
    std::string input;
    valio::reply first;
    double stored;
    // Zero means that errno is not checked for the row, not that it must be zero.
    int error;  // errno after the first call
};

class ByteOrderMark : public testing::TestWithParam<Marked> {};

// One call on a fresh stream, since the mark counts just at its very start. The initial 9 shows
// that the default is stored even when the read is refused.
TEST_P(ByteOrderMark, AtTheStartIsDroppedOrRefused)
{
    const Marked& c = GetParam();
    Console con(c.input);
    double d = 9;
    // Cleared first, so that an EILSEQ found afterwards can come only from this call.
    errno = 0;
    EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 0.25), c.first);
    EXPECT_EQ(d, c.stored);
    if (c.error != 0) {
        EXPECT_EQ(errno, c.error);
    }
}

// The literals are split after an escape where a digit follows: "\xbf10" would be read as one long
// hex escape, and "\01" as a single octal one. The explicit counts 8 and 12 keep the embedded
// NULs: a two-byte mark and three two-byte characters make 8, a four-byte mark and two four-byte
// characters make 12. A UTF-8 mark with nothing after it leaves an empty stream, hence the status
// ended.
INSTANTIATE_TEST_SUITE_P(Streams, ByteOrderMark,
                         testing::Values(Marked{"Utf8Dropped",
                                                "\xef\xbb\xbf"
                                                "10\n",
                                                valio::reply::given, 10, 0},
                                         Marked{"Utf8AloneIsTheEnd", "\xef\xbb\xbf",
                                                valio::reply::ended, 0.25, 0},
                                         Marked{"Utf16LittleEndianRefused",
                                                std::string("\xff\xfe"
                                                            "1\0"
                                                            "0\0\n\0",
                                                            8),
                                                valio::reply::failed, 0.25, EILSEQ},
                                         Marked{"Utf16BigEndianRefused",
                                                std::string("\xfe\xff\0"
                                                            "1\0"
                                                            "0\0\n",
                                                            8),
                                                valio::reply::failed, 0.25, EILSEQ},
                                         Marked{"Utf32LittleEndianRefused",
                                                std::string("\xff\xfe\0\0"
                                                            "1\0\0\0\n\0\0\0",
                                                            12),
                                                valio::reply::failed, 0.25, EILSEQ},
                                         Marked{"Utf32BigEndianRefused",
                                                std::string("\0\0\xfe\xff\0\0\0"
                                                            "1\0\0\0\n",
                                                            12),
                                                valio::reply::failed, 0.25, EILSEQ}),
                         CaseName());

// Past the first line a mark is data: the reply does not convert.
TEST(ByteOrderMark, LaterOnIsTheReplysOwn)
{
    Console con("2\n\xef\xbb\xbf"
                "10\n");
    double d = 0;
    EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 0.25), valio::reply::given);
    valio::reply_line line{};
    EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 0.25, "", line), valio::reply::defaulted);
    EXPECT_EQ(d, 0.25);
    // The line is reported with its three mark bytes still in front of the 10, so a caller can see
    // why it did not convert.
    EXPECT_EQ(std::string(line.text, line.length), "\xef\xbb\xbf"
                                                   "10");
}

// What became of the reply: the status that vin returns

struct Outcome {
    // One input is judged twice, as a number and as a text, because the two may differ: abc gives
    // no number and stores the default, yet it is a perfectly good text.
    const char* name;
    const char* input;  // the whole input; "" is its end
    valio::reply number;
    double stored;  // into a double whose default is 0.25
    valio::reply text;
    const char* kept;  // by a text that held "abc"

    friend void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }
};

class Reply : public testing::TestWithParam<Outcome> {};

// A console is made for the number and another for the text, as the first vin uses up the input
// that the second needs.
TEST_P(Reply, IsToldAndStoredForNumbersAndTexts)
{
    const Outcome& o = GetParam();
    Console number(o.input);
    double d = 9;
    EXPECT_EQ(valio::vin(number.in, number.out, "d", d, "lf", 0.25), o.number);
    EXPECT_EQ(d, o.stored);

    Console text(o.input);
    // The text's default is what it already holds, so abc must survive the defaulted and the ended
    // rows.
    std::string s = "abc";
    EXPECT_EQ(valio::vin(text.in, text.out, "s", s, "s", 0), o.text);
    EXPECT_EQ(s, o.kept);
}

using enum valio::reply;

// Of two CRs before a newline one remains, which is blank to a number but a one-character text. A
// CR at the end of input has no newline after it and is kept, so the text is x and CR.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Reply,
    testing::Values(Outcome{"Converts", "2.5\n", given, 2.5, given, "2.5"},
                    Outcome{"LastLineWithoutNewline", "2.5", given, 2.5, given, "2.5"},
                    Outcome{"Empty", "\n", defaulted, 0.25, defaulted, "abc"},
                    Outcome{"CrLfIsEmpty", "\r\n", defaulted, 0.25, defaulted, "abc"},
                    Outcome{"CrBeforeNewlineDropped", "2.5\r\n", given, 2.5, given, "2.5"},
                    Outcome{"OnlyOneCrDropped", "\r\r\n", defaulted, 0.25, given, "\r"},
                    Outcome{"CrAtTheEndOfInputKept", "x\r", defaulted, 0.25, given, "x\r"},
                    Outcome{"DoesNotConvert", "abc\n", defaulted, 0.25, given, "abc"},
                    Outcome{"EndOfInput", "", ended, 0.25, ended, "abc"}),
    CaseName());

// The CR has to be dropped before a char is taken from the line, or the first reply would store
// the CR itself in place of the default N. The second call shows that the first consumed its whole
// line.
TEST(Reply, CharOfCrLfIsEmpty)
{
    Console con("\r\nx\r\n");
    char c = '?';
    EXPECT_EQ(valio::vin(con.in, con.out, "c", c, "c", 'N'), valio::reply::defaulted);
    EXPECT_EQ(c, 'N');
    EXPECT_EQ(valio::vin(con.in, con.out, "c", c, "c", 'N'), valio::reply::given);
    EXPECT_EQ(c, 'x');
}

// The line a reply came from, and how much of it the conversion took.
struct Used {
    // Line is what vin reports, without the newline and the CR before it. Used is an offset into
    // that line, so whatever follows it is the text the conversion left alone.
    const char* name;
    const char* spec;
    const char* input;
    valio::reply r;
    const char* line;
    std::size_t used;

    friend void PrintTo(const Used& u, std::ostream* os) { *os << u.name; }
};

class ReplyLine : public testing::TestWithParam<Used> {};

// The line is examined whatever the status: after a refusal or at the end of input it must read as
// empty, with length and used at zero.
TEST_P(ReplyLine, TellsHowMuchOfTheLineWasUsed)
{
    const Used& u = GetParam();
    Console con(u.input);
    valio::reply_line line;
    // The target is a throwaway copy, as this test looks at the status and the reported line and
    // not at the number.
    auto run = [&](auto v) {
        return valio::vin(con.in, con.out, "v", v, valio::runtime(u.spec), 7, "", line);
    };
    valio::reply r = with_number_type(
        valio::cf(u.spec), [&](auto type) { return run(typename decltype(type)::type{}); });
    EXPECT_EQ(r, u.r);
    EXPECT_EQ(std::string(line.text, line.length), u.line);
    // The terminator lets a caller use the text as a C string, although length stays the measure
    // when the line itself contains a NUL.
    EXPECT_EQ(line.text[line.length], '\0');
    EXPECT_EQ(line.used, u.used);
}

// Leading blanks count as used and trailing ones do not: two blanks and 2.5 make 5 of the 7
// characters. In 6,2348 the conversion stops at the comma after 1, which is how a caller can
// notice a decimal comma. A char takes one character of xy.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyLine,
    testing::Values(Used{"DecimalComma", "lf", "6,2348\n", valio::reply::given, "6,2348", 1},
                    Used{"BlanksAround", "lf", "  2.5  \n", valio::reply::given, "  2.5  ", 5},
                    Used{"IntPrefix", "d", "12abc\n", valio::reply::given, "12abc", 2},
                    Used{"UnsignedLong", "lu", "42\r\n", valio::reply::given, "42", 2},
                    Used{"FloatExponent", "f", "1e3x\n", valio::reply::given, "1e3x", 3},
                    Used{"CharIsOne", "c", "xy\n", valio::reply::given, "xy", 1},
                    Used{"Unconvertible", "lf", "abc\n", valio::reply::defaulted, "abc", 0},
                    Used{"Empty", "lf", "\n", valio::reply::defaulted, "", 0},
                    Used{"EndOfInput", "lf", "", valio::reply::ended, "", 0},
                    Used{"Refused", "%Lf", "2.5\n", valio::reply::refused, "", 0}),
    CaseName());

// The three calls cover a valid spec for another type, a spec of no class, and a number spec for a
// string. They share one console, so the untouched 5 shows that none of them read.
TEST(Reply, RefusedSpecReadsAndStoresNothing)
{
    Console con("5\n");
    int n = 42;
    std::string s = "abc";
    EXPECT_EQ(valio::vin(con.in, con.out, "n", n, valio::runtime("lf"), 7), valio::reply::refused);
    EXPECT_EQ(valio::vin(con.in, con.out, "n", n, valio::runtime("x"), 7), valio::reply::refused);
    EXPECT_EQ(valio::vin(con.in, con.out, "s", s, valio::runtime("d"), 0), valio::reply::refused);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(con.unread(), "5\n");
}

// A stale EINTR or EAGAIN must not make a plain end of input look like a failed or interrupted
// read. Errno is set after the console is built, as building it may change errno.
TEST(Reply, EndOfInputWhateverErrnoHeldBefore)
{
    for (int error : {EINTR, EAGAIN}) {
        Console con;
        double d = 9;
        errno = error;
        EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 0.25), valio::reply::ended);
    }
}

// The loop of the header's example: it ends at the end of input.
TEST(Reply, AnotherPartLoopEndsAtTheEndOfInput)
{
    // The third call finds the end of input and stores the default Y in more. A loop that tested
    // the letter alone would therefore run forever; the status is what stops it after two parts.
    Console con("Y\nY\n");
    int parts = 0;
    char more = 'N';
    while (valio::vin(con.in, con.out, "Another part (Y/N)", more, "c", 'Y') ==
               valio::reply::given &&
           more == 'Y')
        parts++;
    EXPECT_EQ(parts, 2);
}

// The forms without streams, on standard input and output.
class StandardStreams : public testing::Test {
protected:
    // Puts temporary files behind descriptors 0 and 1, because these forms take no streams. The
    // order matters: output already buffered is flushed to the real stdout first, and both
    // descriptors are saved before they are replaced.
    void SetUp() override
    {
        std::fflush(stdout);
        saved_in_ = dup(0);
        saved_out_ = dup(1);
        std::FILE* in = own_tmpfile();
        std::fputs("2.5\n", in);
        // Pushes the buffered reply into the file and moves its offset back to the start. The
        // duplicate made next shares that offset, so without this stdin would begin at the end of
        // the file.
        std::rewind(in);
        dup2(fileno(in), 0);
        // Closes just the stream and its own descriptor; descriptor 0 keeps the file open.
        std::fclose(in);
        out_ = own_tmpfile();
        dup2(fileno(out_), 1);
    }
    // Undoes SetUp in a safe order: what is still buffered goes to the temporary file before
    // descriptor 1 points back to the real output, and the saved copies are closed once they have
    // been put back.
    void TearDown() override
    {
        std::fflush(stdout);
        dup2(saved_in_, 0);
        dup2(saved_out_, 1);
        close(saved_in_);
        close(saved_out_);
        // An end-of-file or error flag set on stdin while it read the temporary file would
        // otherwise stay set for later tests in the same process.
        std::clearerr(stdin);
        std::fclose(out_);
    }
    // Output through stdout may still sit in its buffer, so it is flushed before the file behind
    // it is read.
    std::string written()
    {
        std::fflush(stdout);
        return contents(out_);
    }

private:
    int saved_in_ = -1;
    int saved_out_ = -1;
    // Owned by the fixture and kept open through the test, since written() reads the output back
    // through it; TearDown closes it.
    std::FILE* out_ = nullptr;
};

// The reply is not echoed into the output, so the vpr text follows the prompt on the same line.
// The bad spec makes cf print its own error line on stdout besides returning -1, and ndec finds
// the one decimal that 2.5 needs.
TEST_F(StandardStreams, UntypedForms)
{
    double d = 0;
    valio::vin("d", &d, "lf", 0.25, "mm");
    valio::vpr("d", &d, "lf\n");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(valio::cf("x"), -1);
    EXPECT_EQ(valio::ndec(&d, "lf"), 1);
    EXPECT_EQ(written(), "d [0.25 mm] ? d = 2.5\ncf ERROR\n");
}

// The same exchange with the variable passed as itself instead of by address. Here vin returns a
// status, and without units the prompt shows the bare default.
TEST_F(StandardStreams, TypedForms)
{
    double d = 0;
    EXPECT_EQ(valio::vin("d", d, "lf", 0.25), valio::reply::given);
    valio::vpr("d", d, "lf\n");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(written(), "d [0.25] ? d = 2.5\n");
}
}  // namespace
