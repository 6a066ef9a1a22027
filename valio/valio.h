// valio: show and read typed values on the console under printf-like
// conversion specs ("lf", "hu", "%8.3e", ...).
//
// A value travels as an untyped address together with the spec that names
// its type, so spec and variable must agree: "d" describes an int, "lf" a
// double, "hu" an unsigned short.  cf() tells which type a spec names.
#ifndef VALIO_VALIO_H
#define VALIO_VALIO_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace valio {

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

// Classifies spec by the letters it contains.  When the class is negative,
// first writes the line "cf ERROR".
std::int8_t cf(const char* spec);

// The fewest decimals, 0 to 10, with which the float (class 8) or double
// (class 9) at value prints with spec's conversion and reads back within
// 1e-9.  Returns 0, reading nothing, for a spec of any other class.
int ndec(const void* value, const char* spec);

// Writes "label = " (nothing when label is empty) and the value shown as
// spec says; "vpr ERROR" instead when spec cannot show a value of its
// class.  Returns the result of the last write.
int vpr(const char* label, const void* value, const char* spec);

// Prompts "label [default units] ? ", reads one line and stores the reply
// into target, or the default when the reply does not convert.  A text
// target (class 1) shows its own contents as the default and keeps them
// on an empty reply.
void vin(const char* label, void* target, const char* spec, double dflt,
         const char* units);

// The same on explicit streams; the forms above use stdin and stdout.
std::int8_t cf(std::FILE* out, const char* spec);
int vpr(std::FILE* out, const char* label, const void* value,
        const char* spec);
void vin(std::FILE* in, std::FILE* out, const char* label, void* target,
         const char* spec, double dflt, const char* units);

}  // namespace valio

#endif
