// valio's numeric core, inside the library: the fewest decimals that
// reproduce a value, its renderings with them, and engineering notation's
// mantissa and exponent.  It works in doubles and integers and includes
// nothing of the operating system, so that it can be read and tested
// alone; what it takes from the C library, printf's and strtod's
// conversions in the "C" locale, is named at the end.
#ifndef VALIO_DECIMALS_H
#define VALIO_DECIMALS_H

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>

// The digits rest on IEEE arithmetic in doubles, rounded once per
// operation: builds that would give other ones stop here.  A copy built
// with other flags needs the rounding to the nearest in doubles and no
// -ffast-math; a compiler that fuses multiplications and additions into
// multiply-adds (-ffp-contract=fast, as g++ and clang do wherever the
// processor has them: aarch64, s390x, -march=x86-64-v3) changes no digit,
// since the core's products that meet a sum are by powers of two, exact,
// and the one rounding error it must have exactly is std::fma's.  Neither
// compiler tells by a macro whether it contracts, so no build could be
// refused for it here; the project's own build turns it off all the same
// (-ffp-contract=off), and its tests compare valio's bytes across builds.
#if defined(__FAST_MATH__) || __FINITE_MATH_ONLY__
#error "valio must be built without -ffast-math: it needs infinities, NaNs and IEEE rounding"
#endif
#if FLT_EVAL_METHOD != 0
#error "valio needs doubles computed as doubles: on 32-bit x86 build it with -msse2 -mfpmath=sse"
#endif

namespace valio::core {

// Room for a finite double with ten decimals and the terminator: 309
// integer digits, a sign and a point.
inline constexpr std::size_t rendering_size =
    std::numeric_limits<double>::max_exponent10 + 1 + 2 + 10 + 1;
using Rendering = char[rendering_size];

// ndec's answer when no precision from 0 to 9 reads back within the
// tolerance, and where nothing fewer is known.
inline constexpr int no_fewer_known = 10;

// The fewest decimals of a value, and its rendering with them.
struct FewestDecimals {
    int n;      // 0 to 9, or no_fewer_known
    char* end;  // of the rendering, which is NUL-terminated
};

// The fewest decimals, 0 to 9, with which printf's "%.<n><conv>" of x
// reads back with strtod within 1e-9, or no_fewer_known; and the
// rendering with them, into text, in lower case whatever conv's case.  A
// float reads back as the float nearest to the text.  conv is one of
// "eEfFgG".  The caller has set the "C" locale and the default
// floating-point environment.
FewestDecimals fewest(Rendering& text, double x, char conv);
FewestDecimals fewest(Rendering& text, float x, char conv);

// A finite value in engineering notation: a mantissa of at least 1 and
// below 1000 (0 for 0), rendered with its fewest decimals in 'f', and an
// exponent that is a multiple of three.
struct Engineering {
    Rendering mantissa;
    char* end;  // of the mantissa
    int exponent;
};

// x in engineering notation, worked out in x's own precision; false for
// infinity and NaN, which have no exponent.
bool engineer(Engineering& e, double x);
bool engineer(Engineering& e, float x);

// 10^k as glibc's pow(10.0, k) gives it on x86-64 for an integer k, from
// the core's table: 0 below it, infinity above it.
double power_of_ten(int k);

// Writes the decimal digits of n backward, ending at end; returns where
// they begin.
char* digits_before(char* end, std::uint64_t n);

// ---- What the core takes from the C library -----------------------------
//
// For the renderings and read-backs that it does not work out itself,
// printf's "%.*e", "%.*f" or "%.*g" (conv) of x with precision into text,
// returning what snprintf returns, and strtod.  Both as in the "C"
// locale: the platform part gives them (valio.cpp), since a C library
// may follow the program's locale where the call cannot switch it.
int c_print_real(char* text, std::size_t size, char conv, int precision, double x);
double c_read_real(const char* text, char** end);

}  // namespace valio::core

#endif
