// valio: show and read typed values on the console under printf-like
// conversion specs ("lf", "hu", "%8.3e", ...).
//
// A value travels as an untyped address together with the spec that names
// its type, so spec and variable must agree: "d" describes an int, "lf" a
// double, "hu" an unsigned short.  cf() tells which type a spec names.
#ifndef VALIO_VALIO_H
#define VALIO_VALIO_H

// Written here rather than generated, so that the header and valio.cpp can
// be copied into another project as they are; a test holds them to the
// project's version.
#define VALIO_VERSION_MAJOR 0
#define VALIO_VERSION_MINOR 2
#define VALIO_VERSION_PATCH 0

#if __cplusplus < 202002L
#error "valio needs C++20 (-std=c++20 or later)"
#else

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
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

// The routines throw nothing: they are noexcept, so that should the few
// kilobytes of a rendering not be had, the program ends there.  They show
// and read as in the "C" locale whatever locale the program or the calling
// thread has set, and leave it as it was.

// Classifies spec by the letters it contains.  When the class is negative,
// first writes the line "cf ERROR".
std::int8_t cf(const char* spec) noexcept;

// The fewest decimals, 0 to 10, with which the float (class 8) or double
// (class 9) at value prints with spec's conversion and reads back within
// 1e-9.  Returns 0, reading nothing, for a spec of any other class.
int ndec(const void* value, const char* spec) noexcept;

// Writes "label = " (nothing when label is empty) and the value shown as
// spec says; "vpr ERROR" instead when spec cannot show a value of its
// class.  Returns the result of the last write.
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
// that must name the variable's type.  A literal spec is checked at compile
// time; one known only at run time is passed as runtime(spec) and checked
// when the call is made, which then reads, shows and stores nothing on a
// mismatch but writes "VIN ERROR" or "vpr ERROR".  Its vin() tells what
// became of the reply:
//
//     double feed;
//     valio::vin("Feed rate", feed, "lf", 0.15, "mm/rev");
//     valio::vpr("Feed rate", feed, "lf\n");
//
//     char more = 'N';
//     while (valio::vin("Another part (Y/N)", more, "c", 'N') == valio::reply::given &&
//            more == 'Y')
//         measure_part();

// What became of a reply.
enum class reply {
    given,      // it converted (a text: a non-empty line) and was stored
    defaulted,  // empty or unconvertible: the default was stored, a text kept
    ended,      // the input ended before any character of the line; as defaulted
    failed,     // a read error, errno says which; as defaulted
    refused,    // an unusable spec or one of another type: nothing read or stored
};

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

namespace detail {

constexpr bool has(const char* s, const char* set)
{
    for (; *s != '\0'; s++)
        for (const char* c = set; *c != '\0'; c++)
            if (*s == *c)
                return true;
    return false;
}

// The class of a spec, found by the letters it contains; cf() is this
// with the message for unusable specs.
constexpr std::int8_t classify(const char* spec)
{
    if (has(spec, "c"))
        return c_char;
    if (has(spec, "s"))
        return c_text;
    int t = -1;
    if (has(spec, "di"))
        t = c_int;
    if (has(spec, "u"))
        t = c_uint;
    if (has(spec, "eEfFgG"))
        t = c_float;
    if (has(spec, "h"))
        t -= 2;
    if (has(spec, "lL"))
        t += t == c_float ? 1 : 2;
    return static_cast<std::int8_t>(t);
}

// Never defined: a compile-time spec check that fails calls it, and the
// compiler names it in its error.
void spec_does_not_name_the_type_of_the_variable();

// Reads a spec that must be known at compile time: one that is not fails
// here, and the compiler names this function in its error.
consteval const char* spec_known_only_at_run_time_needs_valio_runtime(const char* const& spec)
{
    return spec;
}

// The class a target or value must have; untyped takes the spec's word.
inline constexpr std::int8_t untyped = -1;

reply enter(std::FILE* in, std::FILE* out, const char* label, void* target, std::int8_t want,
            const char* spec, double dflt, const char* units) noexcept;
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
// literal, at run time when it comes from runtime().
template <class T>
class spec_for {
public:
    // Implicit, so that a literal spec converts at the call, as a format
    // string does for std::format.
    // cppcheck-suppress noExplicitConstructor
    // The spec by reference, so that a variable is read inside, by the
    // function that names valio::runtime.
    consteval spec_for(const char* const& spec)
        : text_(detail::spec_known_only_at_run_time_needs_valio_runtime(spec))
    {
        if (detail::classify(spec) != class_of<T>)
            detail::spec_does_not_name_the_type_of_the_variable();
    }
    // cppcheck-suppress noExplicitConstructor
    spec_for(runtime_spec spec) : text_(spec.text) {}

    const char* c_str() const { return text_; }

private:
    const char* text_;
};

template <typed_value T>
reply vin(std::FILE* in, std::FILE* out, const char* label, T& target,
          spec_for<std::type_identity_t<T>> spec, double dflt, const char* units = "") noexcept
{
    if constexpr (std::is_same_v<T, std::string>)
        return detail::enter(in, out, label, target, spec.c_str());
    else
        return detail::enter(in, out, label, &target, class_of<T>, spec.c_str(), dflt, units);
}

template <typed_value T>
reply vin(const char* label, T& target, spec_for<std::type_identity_t<T>> spec, double dflt,
          const char* units = "") noexcept
{
    return vin(stdin, stdout, label, target, spec, dflt, units);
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

}  // namespace valio

#endif  // C++20
#endif
