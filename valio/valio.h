// valio: show and read typed values on the console under printf-like
// conversion specs ("lf", "hu", "%8.3e", ...).
//
// A value travels as an untyped address together with the spec that names
// its type, so spec and variable must agree: "d" describes an int, "lf" a
// double, "hu" an unsigned short.  cf() tells which type a spec names; the
// typed front, further down, checks the agreement for the caller.
//
// This header reads as the interface: the classes and what a reply gives,
// the routines, then the typed front.  The internals follow the divider.
#ifndef VALIO_VALIO_H
#define VALIO_VALIO_H

#include "valio_c.h"  // the version, the export marking and the C interface

#if __cplusplus < 202002L
#error "valio needs C++20 (-std=c++20 or later)"
#else

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace valio VALIO_API {

// Conversion classes: the type of the variable that a spec describes.
// A negative class means the spec is unusable.
inline constexpr std::int8_t c_char = VALIO_C_CHAR;      // char
inline constexpr std::int8_t c_text = VALIO_C_TEXT;      // NUL-terminated text
inline constexpr std::int8_t c_short = VALIO_C_SHORT;    // short
inline constexpr std::int8_t c_ushort = VALIO_C_USHORT;  // unsigned short
inline constexpr std::int8_t c_int = VALIO_C_INT;        // int
inline constexpr std::int8_t c_uint = VALIO_C_UINT;      // unsigned int
inline constexpr std::int8_t c_long = VALIO_C_LONG;      // long
inline constexpr std::int8_t c_ulong = VALIO_C_ULONG;    // unsigned long
inline constexpr std::int8_t c_float = VALIO_C_FLOAT;    // float
inline constexpr std::int8_t c_double = VALIO_C_DOUBLE;  // double

// Size of a text variable read through the untyped vin(): a reply is cut to
// text_size - 1 characters and a terminating NUL.
inline constexpr std::size_t text_size = VALIO_TEXT_SIZE;

// A reply line keeps its first line_max characters, far more than anyone
// types; the rest of the line is read and dropped.  So memory stays bounded
// whatever the input, and the next prompt takes the next line.
inline constexpr std::size_t line_max = VALIO_LINE_MAX;

// What became of a reply.
enum class reply {
    given,      // it converted (a text: a non-empty line) and was stored
    defaulted,  // empty or unconvertible: the default was stored, a text kept
    ended,      // the input ended before any character of the line; as defaulted
    failed,     // the prompt could not be written or the line not read, errno
                // says why; as defaulted
    refused,    // an unusable spec, one of another type or one that vpr()
                // cannot show, or a wide-oriented stream: nothing read or stored
};

// The line that a reply came from, for a caller that wants to know whether
// all of it was used: "6,2348" converts to 6 and leaves ",2348".
struct reply_line {
    char text[line_max + 1];  // the line as kept, without its newline
    std::size_t length;       // of text
    std::size_t used;         // characters the conversion took; 0 when none
    bool cut;                 // the line was longer than line_max: only its start was kept
    bool out_of_range;        // the number taken lies beyond the variable's type, so the
                              // default was stored: "70000" for a short, "1e999" for a double
};

// The routines throw nothing: they are noexcept, so that should the few
// kilobytes of a rendering not be had, the program ends there.  They show
// and read as in the "C" locale and in the default floating-point
// environment (rounding to the nearest, subnormals kept), whatever the
// program or the calling thread has set, and leave both as they were.
// Each call gives its text whole to the output stream, locked, after what
// the program left in its buffer.  A terminal, and any stream that is not
// fully buffered, has the text when the call returns; a fully buffered one
// (a file, a pipe) keeps it in its buffer with the program's, where the C
// library allows (glibc), and a prompt is always out before its line is
// read.  Whatever leaves the buffer in a call goes out as valio writes: a
// write that a signal interrupts goes on, and an output that cannot take
// more yet is waited for.  So does what valio leaves in the buffer of
// stdout or stderr when the program ends; other streams take flush()
// before they are closed.

// A null label or units text is an empty one.  A null spec, value, target
// or stream is refused: vpr() returns -1 and vin() refused, errno EINVAL,
// and nothing is read or written.

// Classifies spec by the letters it contains.  When the class is negative,
// first writes the line "cf ERROR".
std::int8_t cf(const char* spec) noexcept;

// The fewest decimals, 0 to 10, with which the float (class 8) or double
// (class 9) at value prints with spec's conversion and reads back within
// 1e-9.  Returns 0, reading nothing, for a spec of any other class.
int ndec(const void* value, const char* spec) noexcept;

// The untyped routines take the value's address as a void*, or as a char*,
// which may be a char or a text, and take the spec's word for the type.
// Any other pointer goes to the typed front below, which checks the spec.
template <class P>
concept untyped_address = std::is_pointer_v<std::remove_reference_t<P>> &&
    (std::is_void_v<std::remove_pointer_t<std::remove_reference_t<P>>> ||
     std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<P>>>, char>);

// Writes "label = " (nothing when label is empty) and the value shown as
// spec says; "vpr ERROR" instead when spec cannot show a value of its
// class.  Returns the length of the value's text or of the error line, or
// -1 when it could not be written (errno says why).
template <untyped_address P>
int vpr(const char* label, P&& value, const char* spec) noexcept;

// Prompts "label [default units] ? ", reads one line and stores the reply
// into target, or the default when the reply does not convert.  A text
// target (class 1) shows its own contents as the default, keeps them on an
// empty reply and ignores dflt and units.  The end of input and a read
// error count as an empty reply; after a read error the stream's error
// indicator stays set and errno says why.  A line that a signal interrupts
// is read on, and a non-blocking input is waited for.
template <untyped_address P>
void vin(const char* label, P&& target, const char* spec, double dflt, const char* units) noexcept;

// Writes out what waits in out's buffer, the program's text and valio's
// alike, as valio writes its own: a write that a signal interrupts goes on,
// and an output that cannot take more yet is waited for.  Returns 0, or
// EOF when part of it is lost (errno says why), as fflush() does.
int flush(std::FILE* out) noexcept;

// The same on explicit streams; the forms above use stdin and stdout.
std::int8_t cf(std::FILE* out, const char* spec) noexcept;
template <untyped_address P>
int vpr(std::FILE* out, const char* label, P&& value, const char* spec) noexcept;
template <untyped_address P>
void vin(std::FILE* in, std::FILE* out, const char* label, P&& target, const char* spec,
         double dflt, const char* units) noexcept;

// The typed front: the variable itself instead of its address, and a spec
// that must name the variable's type and be one that vpr() can show.  A
// literal spec is checked at compile time; one known only at run time is
// passed as runtime(spec) and checked when the call is made, which then
// reads, shows and stores nothing on a mismatch but writes "VIN ERROR" or
// "vpr ERROR", and vpr() returns -1.  Its vin() tells what became of the
// reply:
//
//     double feed;
//     valio::vin("Feed rate", feed, "lf", 0.15, "mm/rev");
//     valio::vpr("Feed rate", feed, "lf\n");
//
//     std::string part = "flange";
//     valio::vin("Part", part, "s");
//
//     char more = 'N';
//     while (valio::vin("Another part (Y/N)", more, "c", 'N') == valio::reply::given &&
//            more == 'Y')
//         measure_part();
//
// An address of a variable that the typed front takes, but a char's, goes
// to it too: vin("Feed rate", &feed, "lf", 0.15, "mm/rev") is checked as
// the variable is, and there a spec known only at run time needs no
// runtime(): it is checked when the call is made.  A char array is a text
// of its own size.

// The class of each variable type that the typed front takes: char,
// std::string, short, unsigned short, int, unsigned, long, unsigned long,
// float and double; -1 for others.
template <class T>
inline constexpr std::int8_t class_of = -1;

template <class T>
concept typed_value = (class_of<T> >= 0);

template <class T>
concept typed_number = typed_value<T> && !std::is_same_v<T, std::string>;

// The types whose variables go to the typed front by their address: all
// but char, whose address may be a text's.
template <class T>
concept typed_address = typed_value<T> && !std::is_same_v<T, char>;

// spec_of<T>, defined further down, is the spec of a variable of type T,
// for a type whose size differs from one platform to the next:
// spec_of<std::size_t> is "lu" where it is an unsigned long, "u" where it
// is an unsigned int; where T is no type that valio takes (a long long, as
// std::int64_t is on Windows and 32-bit platforms), using it does not
// compile.

// A spec known only at run time, for the typed front.
struct runtime_spec {
    const char* text;
};
inline runtime_spec runtime(const char* spec) { return {spec}; }

// A spec for a variable of type T, which a literal or runtime(spec)
// converts to at the call, as a format string does for std::format: a
// literal is checked at compile time, the other when the call is made.
template <class T>
class spec_for;

// A spec for a variable of type T given by its address: a literal is
// checked at compile time, a spec in a variable or from runtime() when the
// call is made.
template <class T>
class address_spec;

template <typed_number T>
reply vin(const char* label, T& target, spec_for<std::type_identity_t<T>> spec, double dflt,
          const char* units = "") noexcept;
template <typed_number T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target,
          spec_for<std::type_identity_t<T>> spec, double dflt, const char* units = "") noexcept;

// With the line the reply came from, and how much of it was used.
template <typed_number T>
reply vin(const char* label, T& target, spec_for<std::type_identity_t<T>> spec, double dflt,
          const char* units, reply_line& line) noexcept;
template <typed_number T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target,
          spec_for<std::type_identity_t<T>> spec, double dflt, const char* units,
          reply_line& line) noexcept;

// A text's default is its own contents, and it has no units.
inline reply vin(const char* label, std::string& target, spec_for<std::string> spec) noexcept;
inline reply vin(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                 spec_for<std::string> spec) noexcept;

// The form with a default and units, which a text does not use.
inline reply vin(const char* label, std::string& target, spec_for<std::string> spec,
                 double /*unused*/, const char* /*unused*/ = "") noexcept;
inline reply vin(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                 spec_for<std::string> spec, double /*unused*/,
                 const char* /*unused*/ = "") noexcept;

// A char array is a text that takes at most N - 1 characters of a reply;
// as for an address, a spec in a variable is checked when the call is
// made.
template <std::size_t N>
reply vin(const char* label, char (&target)[N], address_spec<std::string> spec,
          double /*unused*/ = 0, const char* /*unused*/ = "") noexcept;
template <std::size_t N>
reply vin(std::FILE* in, std::FILE* out, const char* label, char (&target)[N],
          address_spec<std::string> spec, double /*unused*/ = 0,
          const char* /*unused*/ = "") noexcept;

// By the variable's address.
template <typed_address T>
reply vin(const char* label, T* target, address_spec<std::type_identity_t<T>> spec, double dflt,
          const char* units = "") noexcept;
template <typed_address T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T* target,
          address_spec<std::type_identity_t<T>> spec, double dflt, const char* units = "") noexcept;

template <typed_value T>
int vpr(const char* label, const T& value, spec_for<std::type_identity_t<T>> spec) noexcept;
template <typed_value T>
int vpr(std::FILE* out, const char* label, const T& value,
        spec_for<std::type_identity_t<T>> spec) noexcept;

// A char array, or a string literal, is a text; its spec is checked as for
// an address.
template <std::size_t N>
int vpr(const char* label, const char (&value)[N], address_spec<std::string> spec) noexcept;
template <std::size_t N>
int vpr(std::FILE* out, const char* label, const char (&value)[N],
        address_spec<std::string> spec) noexcept;

// By the variable's address.
template <typed_address T>
int vpr(const char* label, const T* value, address_spec<std::type_identity_t<T>> spec) noexcept;
template <typed_address T>
int vpr(std::FILE* out, const char* label, const T* value,
        address_spec<std::type_identity_t<T>> spec) noexcept;

// A variable of a type that valio does not take, a const one for vin()
// among them, is refused at compile time with one message that lists the
// types it takes; so is an address of one, but void* and char*, which are
// untyped.
template <class T>
concept untaken_variable = !typed_value<T> && !std::is_pointer_v<T> && !std::is_array_v<T>;
template <class T>
concept untaken_value = untaken_variable<std::remove_cv_t<T>>;
template <class T>
concept untaken_address =
    !typed_address<T> && !untyped_address<T*> && !std::is_same_v<std::remove_cv_t<T>, std::FILE>;
template <class T>
concept untaken_shown_address = untaken_address<std::remove_cv_t<T>>;

template <untaken_variable T, class... Rest>
reply vin(const char* label, T& target, Rest&&... rest) noexcept;
template <untaken_variable T, class... Rest>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target, Rest&&... rest) noexcept;
template <untaken_address T, class... Rest>
reply vin(const char* label, T* target, Rest&&... rest) noexcept;
template <untaken_address T, class... Rest>
reply vin(std::FILE* in, std::FILE* out, const char* label, T* target, Rest&&... rest) noexcept;
template <untaken_value T, class... Rest>
int vpr(const char* label, const T& value, Rest&&... rest) noexcept;
template <untaken_value T, class... Rest>
int vpr(std::FILE* out, const char* label, const T& value, Rest&&... rest) noexcept;
template <untaken_shown_address T, class... Rest>
int vpr(const char* label, T* value, Rest&&... rest) noexcept;
template <untaken_shown_address T, class... Rest>
int vpr(std::FILE* out, const char* label, T* value, Rest&&... rest) noexcept;

// ---------------------------------------------------------------------
// The internals: not part of the interface, and free to change.  They are
// here because the typed front checks literal specs at compile time.

// The classes' numbers follow from the letters, and classification counts
// with them: 'h' takes 2 off an int's class, 'l' adds 2 to it, or 1 to a
// float's.  Classes from c_int on are numbers whose digits are grouped.
static_assert(c_char == 0 && c_text == 1 && c_short == c_int - 2 && c_ushort == c_uint - 2 &&
              c_uint == c_int + 1 && c_long == c_int + 2 && c_ulong == c_uint + 2 &&
              c_float == c_int + 4 && c_double == c_float + 1);

namespace detail {

// Whether c is in set.  A plain loop over a known length, which the
// compiler unrolls for a literal set, where string_view::find() would call
// memchr() each time; libstdc++ unrolls std::any_of by hand, which costs
// more, and libc++ 14 has no std::ranges::any_of.
constexpr bool one_of(char c, std::string_view set)
{
    for (std::size_t i = 0; i < set.size(); i++)
        if (set[i] == c)
            return true;
    return false;
}

// The letters that a spec's class depends on, as bits.
enum letter : unsigned {
    letter_c = 1,
    letter_s = 2,
    letter_di = 4,
    letter_u = 8,
    letter_efg = 16,
    letter_h = 32,
    letter_lL = 64
};

// The bit of c's letter; 0 for a character that no class looks for.
constexpr unsigned letter_of(char c)
{
    switch (c) {
    case 'c': return letter_c;
    case 's': return letter_s;
    case 'd':
    case 'i': return letter_di;
    case 'u': return letter_u;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G': return letter_efg;
    case 'h': return letter_h;
    case 'l':
    case 'L': return letter_lL;
    default: return 0;
    }
}

// The class of a spec that contains the letters has: the first rule that
// applies of 'c', then 's'; else a floating-point letter overrides 'u',
// which overrides 'd' and 'i', and then 'h' and 'l' or 'L' count.
constexpr std::int8_t class_of_letters(unsigned has)
{
    if ((has & letter_c) != 0)
        return c_char;
    if ((has & letter_s) != 0)
        return c_text;
    int t = (has & letter_efg) != 0  ? c_float
            : (has & letter_u) != 0  ? c_uint
            : (has & letter_di) != 0 ? c_int
                                     : -1;
    if ((has & letter_h) != 0)
        t -= 2;
    if ((has & letter_lL) != 0)
        t += t == c_float ? 1 : 2;
    return static_cast<std::int8_t>(t);
}

// Whether the digits of class t's values are grouped.
constexpr bool grouped(std::int8_t t) { return t >= c_int; }

// Widths and precisions beyond this are refused: no console line is that
// wide, and it keeps any rendering a few kilobytes long.
inline constexpr int max_field = 4096;

// One print directive, as read after its '%'.
struct directive {
    std::string_view text;  // up to and with its conversion letter
    std::string_view flags;
    int width = -1;        // -1 for none; above max_field when too large
    int precision = -1;    // likewise
    std::string_view mod;  // length modifier: "hh", "h", "l", "L" or none
    char conv = '\0';
};

// Whether c is a decimal digit.
constexpr bool digit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at p, and p moved past it; at most max_field + 1.
constexpr int read_field(const char*& p)
{
    int v = 0;
    for (; digit(*p); p++) {
        int next = v * 10 + (*p - '0');
        v = next > max_field ? max_field + 1 : next;
    }
    return v;
}

// Reads the directive after a '%' at p and moves p past it.
constexpr directive read_directive(const char*& p)
{
    directive d;
    const char* begin = p;
    while (one_of(*p, "-+ #0'"))
        p++;
    d.flags = std::string_view(begin, static_cast<std::size_t>(p - begin));
    if (digit(*p))
        d.width = read_field(p);
    if (*p == '.') {
        p++;
        d.precision = read_field(p);
    }
    const char* mod = p;
    if (one_of(*p, "hlL") && *p++ == 'h' && *p == 'h')
        p++;
    d.mod = std::string_view(mod, static_cast<std::size_t>(p - mod));
    d.conv = *p;
    if (*p != '\0')
        p++;
    d.text = std::string_view(begin, static_cast<std::size_t>(p - begin));
    return d;
}

// A spec as valio reads it, once per call: its class, the one directive
// that a value is printed with, and the literal text around it.  The
// display rules also locate letters by rules of their own, not the
// directive's, and it holds those too: the conversion character, the
// tail that engineering notation appends, and whether the text shown
// around the number has an 'e' or 'E', which sends a float or double
// through engineering notation.
struct spec_reading {
    std::int8_t cls = -1;         // from the letters the spec contains
    bool bare = true;             // no '%': a directive without it
    bool one_directive = false;   // with '%': exactly one directive, "%%" being text
    bool newline = false;         // a '\n' anywhere
    const char* start = nullptr;  // the spec
    const char* pct = nullptr;    // the directive's '%'; the spec's start when bare
    const char* after = nullptr;  // the literal text after the directive
    const char* end = nullptr;    // the spec's terminating NUL
    directive dir;                // the first directive; a bare spec's from its start,
                                  // but for a float or double, which has none
    const char* conv = nullptr;   // the first of "eEfFgG" from the start; end if none
    const char* tail = nullptr;   // the text after the first of "eEfFgG" after the
                                  // first '%', or after conv when bare; end if none
    bool literal_e = false;       // an 'e' or 'E' in the literal text shown
};

// Whether [p, end) holds an 'e' or 'E'.
constexpr bool has_exponent_letter(const char* p, const char* end)
{
    for (; p < end; p++)
        if (*p == 'e' || *p == 'E')
            return true;
    return false;
}

// What one pass over a spec's characters finds.  A directive is a '%'
// that is not one of a "%%" pair.
struct spec_characters {
    unsigned has = 0;  // the letters, as bits
    bool newline = false;
    int directives = 0;
    const char* first_pct = nullptr;    // any '%'
    const char* directive = nullptr;    // the first directive's '%'
    const char* conv = nullptr;         // the first of "eEfFgG"
    const char* tail_letter = nullptr;  // the first of "eEfFgG" after the first '%'
    const char* end = nullptr;
};

constexpr spec_characters characters_of(const char* spec)
{
    spec_characters c;
    const char* p = spec;
    for (; *p != '\0'; p++) {
        unsigned letter = letter_of(*p);
        c.has |= letter;
        if (letter == letter_efg) {
            if (c.conv == nullptr)
                c.conv = p;
            if (c.first_pct != nullptr && c.tail_letter == nullptr)
                c.tail_letter = p;
        } else if (*p == '%') {
            if (c.first_pct == nullptr)
                c.first_pct = p;
            if (p[1] == '%')
                p++;
            else if (c.directives++ == 0)
                c.directive = p;
        } else if (*p == '\n') {
            c.newline = true;
        }
    }
    c.end = p;
    return c;
}

// Reads spec: its characters in one pass, then its directive.
constexpr spec_reading read_spec(const char* spec)
{
    spec_characters c = characters_of(spec);
    spec_reading s;
    s.cls = class_of_letters(c.has);
    s.bare = c.first_pct == nullptr;
    s.one_directive = c.directives == 1;
    s.newline = c.newline;
    s.start = spec;
    s.end = c.end;
    s.conv = c.conv != nullptr ? c.conv : c.end;
    if (s.bare) {
        s.pct = spec;
        s.tail = c.conv != nullptr ? c.conv + 1 : c.end;
    } else {
        s.pct = c.directive;
        s.tail = c.tail_letter != nullptr ? c.tail_letter + 1 : c.end;
    }
    if (s.bare && (s.cls == c_float || s.cls == c_double)) {
        s.after = s.tail;  // valio renders the value itself, with no directive
        s.literal_e = has_exponent_letter(s.tail, s.end);
        return s;
    }
    const char* body = s.bare ? spec : (c.directive != nullptr ? c.directive + 1 : c.end);
    s.dir = read_directive(body);
    s.after = body;
    s.literal_e = has_exponent_letter(spec, c.directive != nullptr ? c.directive : c.end) ||
                  has_exponent_letter(s.after, s.end);
    return s;
}

// A spec reaches the print conversions as a format, so before a value is
// printed the format is checked to hold exactly one directive that takes
// the argument its class delivers; anything else would be undefined.

// The print argument that a class delivers, and that a directive takes.
enum class arg { bad, int_, long_, double_, text };

constexpr arg delivered(std::int8_t t)
{
    switch (t) {
    case c_text: return arg::text;
    case c_long:
    case c_ulong: return arg::long_;
    case c_float:
    case c_double: return arg::double_;
    default: return arg::int_;  // char, shorts and ints, promoted
    }
}

// Whether the flags and precision have a defined meaning for the conversion.
constexpr bool defined(const directive& d)
{
    auto undefined = [c = d.conv](char f) {
        return (f == '#' && !one_of(c, "oxXaAeEfFgG")) ||
               (f == '0' && !one_of(c, "diouxXaAeEfFgG")) || (f == '\'' && !one_of(c, "diufFgG"));
    };
    return std::none_of(d.flags.begin(), d.flags.end(), undefined) &&
           !(d.precision >= 0 && d.conv == 'c');
}

// The argument a directive takes.  Signed and unsigned conversions of one
// width take either type.
constexpr arg taken(const directive& d)
{
    if (d.width > max_field || d.precision > max_field || !defined(d))
        return arg::bad;
    if (one_of(d.conv, "diouxX"))
        return d.mod == "l" ? arg::long_ : d.mod == "L" ? arg::bad : arg::int_;
    if (d.conv == 'c')
        return d.mod.empty() ? arg::int_ : arg::bad;
    if (d.conv == 's')
        return d.mod.empty() ? arg::text : arg::bad;
    if (one_of(d.conv, "fFeEgGaA"))
        return d.mod.empty() || d.mod == "l" ? arg::double_ : arg::bad;
    return arg::bad;  // %n, %p, unknown and incomplete directives
}

// The size of the integer that an integer directive converts to.
constexpr std::size_t converted_size(const directive& d)
{
    if (d.mod == "hh")
        return sizeof(char);
    if (d.mod == "h")
        return sizeof(short);
    return d.mod == "l" ? sizeof(long) : sizeof(int);
}

// The size of an integer class's values.
constexpr std::size_t class_size(std::int8_t t)
{
    switch (t) {
    case c_char: return sizeof(char);
    case c_short:
    case c_ushort: return sizeof(short);
    case c_long:
    case c_ulong: return sizeof(long);
    default: return sizeof(int);
    }
}

// Whether a directive takes the argument that class t delivers, and does
// not convert it to a narrower integer, which would show another number.
constexpr bool takes(const directive& d, std::int8_t t)
{
    return taken(d) == delivered(t) &&
           !(one_of(d.conv, "diouxX") && converted_size(d) < class_size(t));
}

// Whether spec can show a value of class t: a bare floating-point spec is
// rendered by valio itself, any other bare spec is a directive without its
// '%', and a spec with '%' must hold exactly one directive, with neither
// '*' nor positional arguments, that takes the value.
constexpr bool showable(const spec_reading& s, std::int8_t t)
{
    if (t < 0)
        return false;
    if (s.bare)
        return t == c_float || t == c_double || takes(s.dir, t);
    return s.one_directive && takes(s.dir, t);
}

// Never defined: a compile-time spec check that fails calls one, and the
// compiler names it in its error: what the spec names, when that is not
// the variable's type, or that it cannot show it.
void spec_names_a_char_but_the_variable_is_not();
void spec_names_a_text_but_the_variable_is_not();
void spec_names_a_short_but_the_variable_is_not();
void spec_names_an_unsigned_short_but_the_variable_is_not();
void spec_names_an_int_but_the_variable_is_not();
void spec_names_an_unsigned_int_but_the_variable_is_not();
void spec_names_a_long_but_the_variable_is_not();
void spec_names_an_unsigned_long_but_the_variable_is_not();
void spec_names_a_float_but_the_variable_is_not();
void spec_names_a_double_but_the_variable_is_not();
void spec_names_no_type_at_all();
void spec_is_not_one_directive_that_takes_the_variable();

// Checks at compile time that spec names class want and can show it.
consteval void check(const char* spec, std::int8_t want)
{
    spec_reading s = read_spec(spec);
    if (s.cls != want) {
        switch (s.cls) {
        case c_char: spec_names_a_char_but_the_variable_is_not(); break;
        case c_text: spec_names_a_text_but_the_variable_is_not(); break;
        case c_short: spec_names_a_short_but_the_variable_is_not(); break;
        case c_ushort: spec_names_an_unsigned_short_but_the_variable_is_not(); break;
        case c_int: spec_names_an_int_but_the_variable_is_not(); break;
        case c_uint: spec_names_an_unsigned_int_but_the_variable_is_not(); break;
        case c_long: spec_names_a_long_but_the_variable_is_not(); break;
        case c_ulong: spec_names_an_unsigned_long_but_the_variable_is_not(); break;
        case c_float: spec_names_a_float_but_the_variable_is_not(); break;
        case c_double: spec_names_a_double_but_the_variable_is_not(); break;
        default: spec_names_no_type_at_all(); break;
        }
    }
    if (!showable(s, want))
        spec_is_not_one_directive_that_takes_the_variable();
}

// Reads a spec that must be known at compile time: one that is not fails
// here, and the compiler names this function in its error.
consteval const char* spec_known_only_at_run_time_needs_valio_runtime(const char* const& spec)
{
    return spec;
}

// Calls f with the type of class t's values, in a std::type_identity:
// char, const char* for a text, short, unsigned short, int, unsigned, long,
// unsigned long, float or double.  t is a class.
template <class F>
constexpr decltype(auto) with_type(std::int8_t t, F&& f)
{
    switch (t) {
    case c_char: return f(std::type_identity<char>{});
    case c_text: return f(std::type_identity<const char*>{});
    case c_short: return f(std::type_identity<short>{});
    case c_ushort: return f(std::type_identity<unsigned short>{});
    case c_int: return f(std::type_identity<int>{});
    case c_uint: return f(std::type_identity<unsigned>{});
    case c_long: return f(std::type_identity<long>{});
    case c_ulong: return f(std::type_identity<unsigned long>{});
    case c_float: return f(std::type_identity<float>{});
    default: return f(std::type_identity<double>{});
    }
}

// The class a target or value must have; untyped takes the spec's word,
// and chars a char's or a text's, as an untyped char* may be either.
inline constexpr std::int8_t untyped = -1;
inline constexpr std::int8_t chars = -2;

// What the typed front calls, with the class its variable has.  A text of
// size bytes is a char array's; show() returns -1 for a refused spec when
// typed.
reply enter(std::FILE* in, std::FILE* out, const char* label, void* target, std::int8_t want,
            const char* spec, double dflt, const char* units, reply_line* line) noexcept;
reply enter(std::FILE* in, std::FILE* out, const char* label, std::string& target,
            const char* spec) noexcept;
reply enter(std::FILE* in, std::FILE* out, const char* label, char* target, std::size_t size,
            const char* spec) noexcept;
int show(std::FILE* out, const char* label, const void* value, std::int8_t want, const char* spec,
         bool typed) noexcept;
reply refuse_null() noexcept;  // errno EINVAL

template <class>
inline constexpr bool never = false;

// The bare spec of each class, by the class's number.
inline constexpr const char* bare_specs[] = {"c", "s", "hd", "hu", "d", "u", "ld", "lu", "f", "lf"};
consteval bool bare_specs_read_as_their_classes()
{
    for (std::size_t t = 0; t < std::size(bare_specs); t++)
        if (read_spec(bare_specs[t]).cls != static_cast<int>(t))
            return false;
    return true;
}
static_assert(bare_specs_read_as_their_classes());

// The bare spec of T's class; stops the compiler where T is a type that
// valio does not take.
template <class T>
consteval const char* bare_spec_of()
{
    if constexpr (typed_value<T>) {
        return bare_specs[class_of<T>];
    } else {
        static_assert(never<T>, "no valio spec names this type: valio takes char, std::string, "
                                "short, unsigned short, int, unsigned, long, unsigned long, float "
                                "and double");
        return nullptr;
    }
}

// A spec held in a pointer, not a literal, which is an array and takes the
// constructor that checks it at compile time.
template <class P>
concept spec_pointer =
    std::is_same_v<P, const char*> || std::is_same_v<P, char*> || std::is_same_v<P, std::nullptr_t>;

}  // namespace detail

template <>
inline constexpr std::int8_t class_of<char> = c_char;
template <>
inline constexpr std::int8_t class_of<std::string> = c_text;
template <>
inline constexpr std::int8_t class_of<short> = c_short;
template <>
inline constexpr std::int8_t class_of<unsigned short> = c_ushort;
template <>
inline constexpr std::int8_t class_of<int> = c_int;
template <>
inline constexpr std::int8_t class_of<unsigned> = c_uint;
template <>
inline constexpr std::int8_t class_of<long> = c_long;
template <>
inline constexpr std::int8_t class_of<unsigned long> = c_ulong;
template <>
inline constexpr std::int8_t class_of<float> = c_float;
template <>
inline constexpr std::int8_t class_of<double> = c_double;

template <class T>
inline constexpr const char* spec_of = detail::bare_spec_of<T>();

// The constructors are implicit, so that a spec converts at the call; the
// literal is taken by reference, so that a variable is read inside, by the
// function whose name tells to use valio::runtime.
template <class T>
class spec_for {
public:
    // cppcheck-suppress noExplicitConstructor
    consteval spec_for(const char* const& spec)
        : text_(detail::spec_known_only_at_run_time_needs_valio_runtime(spec))
    {
        detail::check(spec, class_of<T>);
    }
    // cppcheck-suppress noExplicitConstructor
    spec_for(runtime_spec spec) : text_(spec.text) {}

    const char* c_str() const { return text_; }

private:
    const char* text_;
};

// A literal is an array, checked at compile time; a pointer, to a spec in
// a variable, is checked when the call is made, as the untyped calls took
// it.
template <class T>
class address_spec {
public:
    template <std::size_t N>
    // cppcheck-suppress noExplicitConstructor
    consteval address_spec(const char (&spec)[N])
        : text_(detail::spec_known_only_at_run_time_needs_valio_runtime(spec))
    {
        detail::check(spec, class_of<T>);
    }
    template <detail::spec_pointer P>
    // cppcheck-suppress noExplicitConstructor
    address_spec(P spec) : text_(spec)
    {
    }
    // cppcheck-suppress noExplicitConstructor
    address_spec(runtime_spec spec) : text_(spec.text) {}

    const char* c_str() const { return text_; }

private:
    const char* text_;
};

template <untyped_address P>
int vpr(std::FILE* out, const char* label, P&& value, const char* spec) noexcept
{
    return detail::show(out, label, value, detail::untyped, spec, false);
}

template <untyped_address P>
int vpr(const char* label, P&& value, const char* spec) noexcept
{
    return detail::show(stdout, label, value, detail::untyped, spec, false);
}

template <untyped_address P>
void vin(std::FILE* in, std::FILE* out, const char* label, P&& target, const char* spec,
         double dflt, const char* units) noexcept
{
    detail::enter(in, out, label, target, detail::untyped, spec, dflt, units, nullptr);
}

template <untyped_address P>
void vin(const char* label, P&& target, const char* spec, double dflt, const char* units) noexcept
{
    detail::enter(stdin, stdout, label, target, detail::untyped, spec, dflt, units, nullptr);
}

template <typed_number T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target,
          spec_for<std::type_identity_t<T>> spec, double dflt, const char* units) noexcept
{
    return detail::enter(in, out, label, &target, class_of<T>, spec.c_str(), dflt, units, nullptr);
}

template <typed_number T>
reply vin(const char* label, T& target, spec_for<std::type_identity_t<T>> spec, double dflt,
          const char* units) noexcept
{
    return vin(stdin, stdout, label, target, spec, dflt, units);
}

template <typed_number T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target,
          spec_for<std::type_identity_t<T>> spec, double dflt, const char* units,
          reply_line& line) noexcept
{
    return detail::enter(in, out, label, &target, class_of<T>, spec.c_str(), dflt, units, &line);
}

template <typed_number T>
reply vin(const char* label, T& target, spec_for<std::type_identity_t<T>> spec, double dflt,
          const char* units, reply_line& line) noexcept
{
    return vin(stdin, stdout, label, target, spec, dflt, units, line);
}

inline reply vin(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                 spec_for<std::string> spec) noexcept
{
    return detail::enter(in, out, label, target, spec.c_str());
}

inline reply vin(const char* label, std::string& target, spec_for<std::string> spec) noexcept
{
    return vin(stdin, stdout, label, target, spec);
}

inline reply vin(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                 spec_for<std::string> spec, double /*unused*/, const char* /*unused*/) noexcept
{
    return vin(in, out, label, target, spec);
}

inline reply vin(const char* label, std::string& target, spec_for<std::string> spec,
                 double /*unused*/, const char* /*unused*/) noexcept
{
    return vin(stdin, stdout, label, target, spec);
}

template <std::size_t N>
reply vin(std::FILE* in, std::FILE* out, const char* label, char (&target)[N],
          address_spec<std::string> spec, double /*unused*/, const char* /*unused*/) noexcept
{
    return detail::enter(in, out, label, target, N, spec.c_str());
}

template <std::size_t N>
reply vin(const char* label, char (&target)[N], address_spec<std::string> spec, double /*unused*/,
          const char* /*unused*/) noexcept
{
    return detail::enter(stdin, stdout, label, target, N, spec.c_str());
}

template <typed_address T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T* target,
          address_spec<std::type_identity_t<T>> spec, double dflt, const char* units) noexcept
{
    if constexpr (std::is_same_v<T, std::string>)
        return target != nullptr ? detail::enter(in, out, label, *target, spec.c_str())
                                 : detail::refuse_null();
    else
        return detail::enter(in, out, label, target, class_of<T>, spec.c_str(), dflt, units,
                             nullptr);
}

template <typed_address T>
reply vin(const char* label, T* target, address_spec<std::type_identity_t<T>> spec, double dflt,
          const char* units) noexcept
{
    return vin(stdin, stdout, label, target, spec, dflt, units);
}

template <typed_value T>
int vpr(std::FILE* out, const char* label, const T& value,
        spec_for<std::type_identity_t<T>> spec) noexcept
{
    if constexpr (std::is_same_v<T, std::string>)
        return detail::show(out, label, value.c_str(), c_text, spec.c_str(), true);
    else
        return detail::show(out, label, &value, class_of<T>, spec.c_str(), true);
}

template <typed_value T>
int vpr(const char* label, const T& value, spec_for<std::type_identity_t<T>> spec) noexcept
{
    return vpr(stdout, label, value, spec);
}

template <std::size_t N>
int vpr(std::FILE* out, const char* label, const char (&value)[N],
        address_spec<std::string> spec) noexcept
{
    return detail::show(out, label, value, c_text, spec.c_str(), true);
}

template <std::size_t N>
int vpr(const char* label, const char (&value)[N], address_spec<std::string> spec) noexcept
{
    return detail::show(stdout, label, value, c_text, spec.c_str(), true);
}

template <typed_address T>
int vpr(std::FILE* out, const char* label, const T* value,
        address_spec<std::type_identity_t<T>> spec) noexcept
{
    if constexpr (std::is_same_v<T, std::string>)
        return detail::show(out, label, value == nullptr ? nullptr : value->c_str(), c_text,
                            spec.c_str(), true);
    else
        return detail::show(out, label, value, class_of<T>, spec.c_str(), true);
}

template <typed_address T>
int vpr(const char* label, const T* value, address_spec<std::type_identity_t<T>> spec) noexcept
{
    return vpr(stdout, label, value, spec);
}

// The types valio takes, as the refusals below say them.
#define VALIO_TAKES_                                                                               \
    "valio takes variables of types char, std::string, short, unsigned short, int, unsigned, "     \
    "long, unsigned long, float and double (and vin() no const ones); pass another type as one "   \
    "of those, or its address as void* with a spec that names its type"

template <untaken_variable T, class... Rest>
reply vin(const char* /*label*/, T& /*target*/, Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return reply::refused;
}

template <untaken_variable T, class... Rest>
reply vin(std::FILE* /*in*/, std::FILE* /*out*/, const char* /*label*/, T& /*target*/,
          Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return reply::refused;
}

template <untaken_address T, class... Rest>
reply vin(const char* /*label*/, T* /*target*/, Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return reply::refused;
}

template <untaken_address T, class... Rest>
reply vin(std::FILE* /*in*/, std::FILE* /*out*/, const char* /*label*/, T* /*target*/,
          Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return reply::refused;
}

template <untaken_value T, class... Rest>
int vpr(const char* /*label*/, const T& /*value*/, Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return -1;
}

template <untaken_value T, class... Rest>
int vpr(std::FILE* /*out*/, const char* /*label*/, const T& /*value*/, Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return -1;
}

template <untaken_shown_address T, class... Rest>
int vpr(const char* /*label*/, T* /*value*/, Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return -1;
}

template <untaken_shown_address T, class... Rest>
int vpr(std::FILE* /*out*/, const char* /*label*/, T* /*value*/, Rest&&... /*rest*/) noexcept
{
    static_assert(detail::never<T>, VALIO_TAKES_);
    return -1;
}

#undef VALIO_TAKES_

}  // namespace VALIO_API

#endif  // C++20
#endif
