// valio: show and read typed values on the console under printf-like
// conversion specs ("lf", "hu", "%8.3e", ...).
//
// A value travels as an untyped address together with the spec that names
// its type, so spec and variable must agree: "d" describes an int, "lf" a
// double, "hu" an unsigned short.  cf() tells which type a spec names; the
// typed front, further down, checks the agreement for the caller.
#ifndef VALIO_VALIO_H
#define VALIO_VALIO_H

#include "valio_c.h"  // VALIO_VERSION_MAJOR, _MINOR and _PATCH, and the C interface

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

// A shared libvalio is built with hidden visibility and exports what this
// namespace declares, the library's API; static or copied in, valio needs
// no marking.
#ifdef VALIO_SHARED_BUILD
#define VALIO_API [[gnu::visibility("default")]]
#else
#define VALIO_API
#endif

namespace VALIO_API valio {

// Conversion classes: the type of the variable that a spec describes.
// A negative class means the spec is unusable.
inline constexpr std::int8_t c_char = 0;    // char
inline constexpr std::int8_t c_text = 1;    // NUL-terminated text
inline constexpr std::int8_t c_short = 2;   // short
inline constexpr std::int8_t c_ushort = 3;  // unsigned short
inline constexpr std::int8_t c_int = 4;     // int
inline constexpr std::int8_t c_uint = 5;    // unsigned int
inline constexpr std::int8_t c_long = 6;    // long
inline constexpr std::int8_t c_ulong = 7;   // unsigned long
inline constexpr std::int8_t c_float = 8;   // float
inline constexpr std::int8_t c_double = 9;  // double

// Size of a text variable read through the untyped vin(): a reply is cut to
// text_size - 1 characters and a terminating NUL.
inline constexpr std::size_t text_size = 40;

// A reply line keeps its first line_max characters, far more than anyone
// types; the rest of the line is read and dropped.  So memory stays bounded
// whatever the input, and the next prompt takes the next line.
inline constexpr std::size_t line_max = 4096;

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
};

// The routines throw nothing: they are noexcept, so that should the few
// kilobytes of a rendering not be had, the program ends there.  They show
// and read as in the "C" locale and in the default floating-point
// environment (rounding to the nearest, subnormals kept), whatever the
// program or the calling thread has set, and leave both as they were.
// Each call writes its text whole, with the output stream locked: a write
// that a signal interrupts goes on, and an output that cannot take more yet
// is waited for.

// Classifies spec by the letters it contains.  When the class is negative,
// first writes the line "cf ERROR".
std::int8_t cf(const char* spec) noexcept;

// The fewest decimals, 0 to 10, with which the float (class 8) or double
// (class 9) at value prints with spec's conversion and reads back within
// 1e-9.  Returns 0, reading nothing, for a spec of any other class.
int ndec(const void* value, const char* spec) noexcept;

// Writes "label = " (nothing when label is empty) and the value shown as
// spec says; "vpr ERROR" instead when spec cannot show a value of its
// class.  Returns the length of the value's text or of the error line, or
// -1 when it could not be written (errno says why).
int vpr(const char* label, const void* value, const char* spec) noexcept;

// Prompts "label [default units] ? ", reads one line and stores the reply
// into target, or the default when the reply does not convert.  A text
// target (class 1) shows its own contents as the default and keeps them
// on an empty reply.  The end of input and a read error count as an empty
// reply; after a read error the stream's error indicator stays set and
// errno says why.  A line a signal interrupts is read on, and a
// non-blocking input is waited for.
void vin(const char* label, void* target, const char* spec, double dflt,
         const char* units) noexcept;

// The same on explicit streams; the forms above use stdin and stdout.
std::int8_t cf(std::FILE* out, const char* spec) noexcept;
int vpr(std::FILE* out, const char* label, const void* value, const char* spec) noexcept;
void vin(std::FILE* in, std::FILE* out, const char* label, void* target, const char* spec,
         double dflt, const char* units) noexcept;

// The typed front: the variable itself instead of its address, and a spec
// that must name the variable's type and be one that vpr() can show.  A
// literal spec is checked at compile time; one known only at run time is
// passed as runtime(spec) and checked when the call is made, which then
// reads, shows and stores nothing on a mismatch but writes "VIN ERROR" or
// "vpr ERROR".  Its vin() tells what became of the reply:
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

// The class of each variable type the typed front takes; -1 for others.
template <class T>
inline constexpr std::int8_t class_of = -1;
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
concept typed_value = (class_of<T> >= 0);

template <class T>
concept typed_number = typed_value<T> && !std::is_same_v<T, std::string>;

// What the typed front calls; defined with the rest of the internals at
// the end of this header.
namespace detail {
constexpr std::int8_t classify(const char* spec);
constexpr bool showable(const char* spec, std::int8_t t);
// Never defined: a compile-time spec check that fails calls one, and the
// compiler names it in its error.
void spec_does_not_name_the_type_of_the_variable();
void spec_is_not_one_directive_that_takes_the_variable();
consteval const char* spec_known_only_at_run_time_needs_valio_runtime(const char* const& spec);
reply enter(std::FILE* in, std::FILE* out, const char* label, void* target, std::int8_t want,
            const char* spec, double dflt, const char* units, reply_line* line) noexcept;
reply enter(std::FILE* in, std::FILE* out, const char* label, std::string& target,
            const char* spec) noexcept;
int show(std::FILE* out, const char* label, const void* value, std::int8_t want,
         const char* spec) noexcept;
}  // namespace detail

// A spec known only at run time, for the typed front.
struct runtime_spec {
    const char* text;
};
inline runtime_spec runtime(const char* spec) { return {spec}; }

// A spec for a variable of type T: checked at compile time when it is a
// literal, at run time when it comes from runtime().  The constructors are
// implicit, so that a spec converts at the call as a format string does for
// std::format; the literal is taken by reference, so that a variable is
// read inside, by the function whose name tells to use valio::runtime.
template <class T>
class spec_for {
public:
    // cppcheck-suppress noExplicitConstructor
    consteval spec_for(const char* const& spec)
        : text_(detail::spec_known_only_at_run_time_needs_valio_runtime(spec))
    {
        if (detail::classify(spec) != class_of<T>)
            detail::spec_does_not_name_the_type_of_the_variable();
        if (!detail::showable(spec, class_of<T>))
            detail::spec_is_not_one_directive_that_takes_the_variable();
    }
    // cppcheck-suppress noExplicitConstructor
    spec_for(runtime_spec spec) : text_(spec.text) {}

    const char* c_str() const { return text_; }

private:
    const char* text_;
};

template <typed_number T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target,
          spec_for<std::type_identity_t<T>> spec, double dflt, const char* units = "") noexcept
{
    return detail::enter(in, out, label, &target, class_of<T>, spec.c_str(), dflt, units, nullptr);
}

template <typed_number T>
reply vin(const char* label, T& target, spec_for<std::type_identity_t<T>> spec, double dflt,
          const char* units = "") noexcept
{
    return vin(stdin, stdout, label, target, spec, dflt, units);
}

// With the line the reply came from, and how much of it was used.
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

// A text's default is its own contents, and it has no units.
inline reply vin(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                 spec_for<std::string> spec) noexcept
{
    return detail::enter(in, out, label, target, spec.c_str());
}

inline reply vin(const char* label, std::string& target, spec_for<std::string> spec) noexcept
{
    return vin(stdin, stdout, label, target, spec);
}

// The form with a default and units, which a text does not use.
inline reply vin(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                 spec_for<std::string> spec, double /*unused*/,
                 const char* /*unused*/ = "") noexcept
{
    return vin(in, out, label, target, spec);
}

inline reply vin(const char* label, std::string& target, spec_for<std::string> spec,
                 double /*unused*/, const char* /*unused*/ = "") noexcept
{
    return vin(stdin, stdout, label, target, spec);
}

template <typed_value T>
int vpr(std::FILE* out, const char* label, const T& value,
        spec_for<std::type_identity_t<T>> spec) noexcept
{
    if constexpr (std::is_same_v<T, std::string>)
        return detail::show(out, label, value.c_str(), c_text, spec.c_str());
    else
        return detail::show(out, label, &value, class_of<T>, spec.c_str());
}

template <typed_value T>
int vpr(const char* label, const T& value, spec_for<std::type_identity_t<T>> spec) noexcept
{
    return vpr(stdout, label, value, spec);
}

// ---------------------------------------------------------------------
// The internals: not part of the interface, and free to change.  They are
// here because the typed front checks literal specs at compile time.

namespace detail {

constexpr bool one_of(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

// The class of a spec, found by the letters it contains; cf() is this
// with the message for unusable specs.
constexpr std::int8_t classify(const char* spec)
{
    auto has = [s = std::string_view(spec)](std::string_view set) {
        return s.find_first_of(set) != std::string_view::npos;
    };
    if (has("c"))
        return c_char;
    if (has("s"))
        return c_text;
    int t = -1;
    if (has("di"))
        t = c_int;
    if (has("u"))
        t = c_uint;
    if (has("eEfFgG"))
        t = c_float;
    if (has("h"))
        t -= 2;
    if (has("lL"))
        t += t == c_float ? 1 : 2;
    return static_cast<std::int8_t>(t);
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

// One print directive, as read after its '%'.
struct directive {
    std::string_view flags;
    bool precision = false;
    bool oversized = false;  // a width or precision beyond max_field
    std::string_view mod;    // length modifier: "hh", "h", "l", "L" or none
    char conv = '\0';
};

// Widths and precisions beyond this are refused: no console line is that
// wide, and it keeps any rendering a few kilobytes long.
inline constexpr int max_field = 4096;

// Skips the decimal number at p; true when it is larger than max_field.
constexpr bool skip_field(const char*& p)
{
    int v = 0;
    for (; one_of(*p, "0123456789"); p++)
        v = std::min(v * 10 + (*p - '0'), max_field + 1);
    return v > max_field;
}

// Reads the directive after a '%' at p and moves p past it.
constexpr directive read_directive(const char*& p)
{
    directive d;
    const char* flags = p;
    while (one_of(*p, "-+ #0'"))
        p++;
    d.flags = std::string_view(flags, static_cast<std::size_t>(p - flags));
    d.oversized = skip_field(p);
    if (*p == '.') {
        p++;
        d.precision = true;
        d.oversized |= skip_field(p);
    }
    const char* mod = p;
    if (one_of(*p, "hlL") && *p++ == 'h' && *p == 'h')
        p++;
    d.mod = std::string_view(mod, static_cast<std::size_t>(p - mod));
    d.conv = *p;
    if (*p != '\0')
        p++;
    return d;
}

// Whether the flags and precision have a defined meaning for the conversion.
constexpr bool defined(const directive& d)
{
    auto undefined = [c = d.conv](char f) {
        return (f == '#' && !one_of(c, "oxXaAeEfFgG")) ||
               (f == '0' && !one_of(c, "diouxXaAeEfFgG")) || (f == '\'' && !one_of(c, "diufFgG"));
    };
    return std::none_of(d.flags.begin(), d.flags.end(), undefined) &&
           !(d.precision && d.conv == 'c');
}

// The argument a directive takes.  Signed and unsigned conversions of one
// width take either type.
constexpr arg taken(const directive& d)
{
    if (d.oversized || !defined(d))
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

// The directive of a format that showable() accepts: its '%', the first
// one not followed by another.
constexpr const char* directive_of(const char* fmt)
{
    for (; *fmt != '\0'; fmt++)
        if (*fmt == '%' && *++fmt != '%')
            return fmt - 1;
    return nullptr;
}

// Whether spec can show a value of class t: a bare floating-point spec is
// rendered by valio itself, any other bare spec is a directive without its
// '%', and a spec with '%' must hold exactly one directive ("%%" is literal
// text), with neither '*' nor positional arguments, that takes the value.
constexpr bool showable(const char* spec, std::int8_t t)
{
    if (t < 0)
        return false;
    if (std::string_view(spec).find('%') == std::string_view::npos)
        return t == c_float || t == c_double || takes(read_directive(spec), t);
    const char* p = directive_of(spec);
    if (p == nullptr || !takes(read_directive(++p), t))
        return false;
    return directive_of(p) == nullptr;
}

// Reads a spec that must be known at compile time: one that is not fails
// here, and the compiler names this function in its error.
consteval const char* spec_known_only_at_run_time_needs_valio_runtime(const char* const& spec)
{
    return spec;
}

// The class a target or value must have; untyped takes the spec's word.
inline constexpr std::int8_t untyped = -1;

}  // namespace detail

}  // namespace valio

#endif  // C++20
#endif
