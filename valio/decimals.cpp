// The numeric core: the fewest decimals of a value, printf's renderings of
// it worked out exactly where that is cheap, and engineering notation.
//
// The fewest decimals follow the trial rule: the first precision i, 0 to
// 9, at which printf's rendering of the value, read back with strtod,
// comes within the tolerance.  The trials here are that rule made cheap,
// not another one: render_as_printf() gives the text that printf gives,
// working out the common ones itself; read_back() reads a rendering as
// strtod reads it; and one rendering at the finest precision settles most
// trials without their own.  Every caller has set the "C" locale and the
// default floating-point environment, in which printf, strtod and the
// arithmetic here round to the nearest.
#include "decimals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

namespace valio::core {
namespace {

constexpr double tolerance = 1e-9;

// The powers of ten, 10^-323 to 10^308, as glibc's pow(10.0, k) gives
// them on x86-64: correctly rounded but for 10^23 and 10^210, which it
// gives one unit in the last place high.  valio takes them from here on
// every platform, so that the digits are the same everywhere: MinGW's
// pow() is off by up to hundreds of units for some, and 32-bit glibc's by
// one for a dozen.  Up to 10^22 they are exact.  Laid out in rows, which
// clang-format would undo.
// clang-format off
constexpr double glibc_pow10[] = {
    1e-323, 1e-322, 1e-321, 1e-320, 1e-319, 1e-318, 1e-317, 1e-316, 1e-315, 1e-314, 1e-313, 1e-312,
    1e-311, 1e-310, 1e-309, 1e-308, 1e-307, 1e-306, 1e-305, 1e-304, 1e-303, 1e-302, 1e-301, 1e-300,
    1e-299, 1e-298, 1e-297, 1e-296, 1e-295, 1e-294, 1e-293, 1e-292, 1e-291, 1e-290, 1e-289, 1e-288,
    1e-287, 1e-286, 1e-285, 1e-284, 1e-283, 1e-282, 1e-281, 1e-280, 1e-279, 1e-278, 1e-277, 1e-276,
    1e-275, 1e-274, 1e-273, 1e-272, 1e-271, 1e-270, 1e-269, 1e-268, 1e-267, 1e-266, 1e-265, 1e-264,
    1e-263, 1e-262, 1e-261, 1e-260, 1e-259, 1e-258, 1e-257, 1e-256, 1e-255, 1e-254, 1e-253, 1e-252,
    1e-251, 1e-250, 1e-249, 1e-248, 1e-247, 1e-246, 1e-245, 1e-244, 1e-243, 1e-242, 1e-241, 1e-240,
    1e-239, 1e-238, 1e-237, 1e-236, 1e-235, 1e-234, 1e-233, 1e-232, 1e-231, 1e-230, 1e-229, 1e-228,
    1e-227, 1e-226, 1e-225, 1e-224, 1e-223, 1e-222, 1e-221, 1e-220, 1e-219, 1e-218, 1e-217, 1e-216,
    1e-215, 1e-214, 1e-213, 1e-212, 1e-211, 1e-210, 1e-209, 1e-208, 1e-207, 1e-206, 1e-205, 1e-204,
    1e-203, 1e-202, 1e-201, 1e-200, 1e-199, 1e-198, 1e-197, 1e-196, 1e-195, 1e-194, 1e-193, 1e-192,
    1e-191, 1e-190, 1e-189, 1e-188, 1e-187, 1e-186, 1e-185, 1e-184, 1e-183, 1e-182, 1e-181, 1e-180,
    1e-179, 1e-178, 1e-177, 1e-176, 1e-175, 1e-174, 1e-173, 1e-172, 1e-171, 1e-170, 1e-169, 1e-168,
    1e-167, 1e-166, 1e-165, 1e-164, 1e-163, 1e-162, 1e-161, 1e-160, 1e-159, 1e-158, 1e-157, 1e-156,
    1e-155, 1e-154, 1e-153, 1e-152, 1e-151, 1e-150, 1e-149, 1e-148, 1e-147, 1e-146, 1e-145, 1e-144,
    1e-143, 1e-142, 1e-141, 1e-140, 1e-139, 1e-138, 1e-137, 1e-136, 1e-135, 1e-134, 1e-133, 1e-132,
    1e-131, 1e-130, 1e-129, 1e-128, 1e-127, 1e-126, 1e-125, 1e-124, 1e-123, 1e-122, 1e-121, 1e-120,
    1e-119, 1e-118, 1e-117, 1e-116, 1e-115, 1e-114, 1e-113, 1e-112, 1e-111, 1e-110, 1e-109, 1e-108,
    1e-107, 1e-106, 1e-105, 1e-104, 1e-103, 1e-102, 1e-101, 1e-100, 1e-99, 1e-98, 1e-97, 1e-96,
    1e-95, 1e-94, 1e-93, 1e-92, 1e-91, 1e-90, 1e-89, 1e-88, 1e-87, 1e-86, 1e-85, 1e-84, 1e-83,
    1e-82, 1e-81, 1e-80, 1e-79, 1e-78, 1e-77, 1e-76, 1e-75, 1e-74, 1e-73, 1e-72, 1e-71, 1e-70,
    1e-69, 1e-68, 1e-67, 1e-66, 1e-65, 1e-64, 1e-63, 1e-62, 1e-61, 1e-60, 1e-59, 1e-58, 1e-57,
    1e-56, 1e-55, 1e-54, 1e-53, 1e-52, 1e-51, 1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44,
    1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31,
    1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18,
    1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4,
    1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
    1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 0x1.52d02c7e14af7p+76, 1e24, 1e25, 1e26,
    1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42,
    1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58,
    1e59, 1e60, 1e61, 1e62, 1e63, 1e64, 1e65, 1e66, 1e67, 1e68, 1e69, 1e70, 1e71, 1e72, 1e73, 1e74,
    1e75, 1e76, 1e77, 1e78, 1e79, 1e80, 1e81, 1e82, 1e83, 1e84, 1e85, 1e86, 1e87, 1e88, 1e89, 1e90,
    1e91, 1e92, 1e93, 1e94, 1e95, 1e96, 1e97, 1e98, 1e99, 1e100, 1e101, 1e102, 1e103, 1e104, 1e105,
    1e106, 1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116, 1e117, 1e118,
    1e119, 1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129, 1e130, 1e131,
    1e132, 1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142, 1e143, 1e144,
    1e145, 1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155, 1e156, 1e157,
    1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167, 1e168, 1e169, 1e170,
    1e171, 1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179, 1e180, 1e181, 1e182, 1e183,
    1e184, 1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194, 1e195, 1e196,
    1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206, 1e207, 1e208, 1e209,
    0x1.8557f31326bbcp+697, 1e211, 1e212, 1e213, 1e214, 1e215, 1e216, 1e217, 1e218, 1e219, 1e220,
    1e221, 1e222, 1e223, 1e224, 1e225, 1e226, 1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233,
    1e234, 1e235, 1e236, 1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246,
    1e247, 1e248, 1e249, 1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259,
    1e260, 1e261, 1e262, 1e263, 1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272,
    1e273, 1e274, 1e275, 1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285,
    1e286, 1e287, 1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298,
    1e299, 1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308};
// clang-format on
constexpr int lowest_power = -323;

// The powers of ten that a double holds exactly reach 10^22, since 5^22 is
// below 2^53.
constexpr int exact_powers = 22;

}  // namespace

double power_of_ten(int k)
{
    constexpr int highest = lowest_power + static_cast<int>(std::size(glibc_pow10)) - 1;
    if (k < lowest_power)
        return 0;
    if (k > highest)
        return std::numeric_limits<double>::infinity();
    return glibc_pow10[k - lowest_power];
}

char* digits_before(char* end, std::uint64_t n)
{
    do {
        *--end = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

namespace {

// ten_to[k] is 10^k as an integer, up to the bound of an 'e' rendering's
// digits with ten decimals.
constexpr std::uint64_t ten_to[] = {1,         10,         100,         1000,
                                    10000,     100000,     1000000,     10000000,
                                    100000000, 1000000000, 10000000000, 100000000000};

// m * 10^k, rounded once: m is at most 2^53 and |k| at most exact_powers,
// so both are doubles, and one multiplication or division of them rounds
// as strtod rounds the decimal text of the number.
double value_of(std::uint64_t m, int k)
{
    auto v = static_cast<double>(m);
    return k < 0 ? v / power_of_ten(-k) : v * power_of_ten(k);
}

// |x| * 10^k rounded to an integer n as printf rounds its last digit: to
// the nearest, a tie to the even one.  False when the product is not below
// 2^52, where this would not be exact.  The product rounded to a double, p,
// and its rounding error r, which std::fma() gives exactly, add up to the
// product itself.  Below 2^52 r is at most 1/4, and p's fraction less 1/2
// is a double exactly (or, for p below 1/4, so far below 0 that r cannot
// bring it back), so which side of 1/2 the product's fraction lies on, or
// whether it is 1/2, is decided exactly.  All of this takes the rounding
// to the nearest and no excess precision, which the call and the build
// ensure.
bool scaled_to_integer(double x, int k, std::uint64_t& n)
{
    double ax = std::fabs(x);
    double p = ax * power_of_ten(k);
    if (!(p < 0x1p52))  // nor infinity and NaN
        return false;
    double r = std::fma(ax, power_of_ten(k), -p);
    n = static_cast<std::uint64_t>(p);
    double over = (p - static_cast<double>(n)) - 0.5;
    if (over > -r || (over == -r && n % 2 == 1))
        n++;
    return true;
}

// printf's "%.kf" of x, given n, its scaled and rounded magnitude: n's
// digits, at least k + 1 of them, with a point before the last k.
char* render_fixed(Rendering& text, double x, int k, std::uint64_t n)
{
    char digits[24];  // n is below 2^52 + 1, 16 digits, and k at most 13
    char* d = std::end(digits);
    for (int m = 0; m < k; m++, n /= 10)
        *--d = static_cast<char>('0' + n % 10);
    if (k > 0)
        *--d = '.';
    d = digits_before(d, n);
    char* at = text;
    if (std::signbit(x))
        *at++ = '-';
    at = std::copy(d, std::end(digits), at);
    *at = '\0';
    return at;
}

// printf's "%.<precision>e" of x, given N, its precision + 1 digits, and
// E, its exponent: N's digits with a point after the first, 'e', the sign
// of E and at least two digits of it.
char* render_scientific(Rendering& text, double x, int precision, std::uint64_t N, int E)
{
    char* end = render_fixed(text, x, precision, N);
    *end++ = 'e';
    *end++ = E < 0 ? '-' : '+';
    if (std::abs(E) < 10)
        *end++ = '0';
    char digits[4];
    end = std::copy(digits_before(std::end(digits), static_cast<unsigned>(std::abs(E))),
                    std::end(digits), end);
    *end = '\0';
    return end;
}

// |x| * 10^(precision - E) rounded to N as scaled_to_integer() rounds it,
// E being the exponent of printf's "%.<precision>e" of x: the one with
// which N has precision + 1 digits.  E is first estimated from x's binary
// exponent; N with one digit more tells that x, or its rounding, reaches a
// higher decade, and N with one fewer that x lies in a lower one.  Neither
// can follow the other, so E only moves one way.  False where
// 10^(precision - E) is beyond the exact powers, or the product not below
// 2^52.
bool scientific(double x, int precision, int& E, std::uint64_t& N)
{
    E = 0;
    N = 0;
    if (x == 0)
        return true;
    if (!std::isfinite(x))
        return false;
    E = static_cast<int>(std::floor(std::ilogb(x) * 0.30102999566398120));  // log10(2)
    for (;;) {
        int k = precision - E;
        if (k < 0 || k > exact_powers || !scaled_to_integer(x, k, N))
            return false;
        if (N >= ten_to[precision + 1])
            E++;
        else if (N < ten_to[precision])
            E--;
        else
            return true;
    }
}

// Drops the zeros that end the fraction of the rendering [text, end), and
// its point when no fraction is left, as 'g' does; returns the new end.
char* without_trailing_zeros(Rendering& text, char* end)
{
    char* point = std::find(text, end, '.');
    if (point == end)
        return end;
    char* exponent = std::find(point, end, 'e');
    char* kept = exponent;
    while (kept[-1] == '0')
        kept--;
    if (kept[-1] == '.')
        kept--;
    end = std::copy(exponent, end, kept);
    *end = '\0';
    return end;
}

// printf's "%.Pg" of x, given m, its P significant digits, and X, the
// exponent of its "%.(P-1)e": that, when X is below -4 or not below P,
// else 'f' with P - 1 - X decimals, whose rounded integer is m too;
// either without trailing zeros.  g_from_e() makes the same choice from
// a rendered 'e'.
char* render_general(Rendering& text, double x, int P, std::uint64_t m, int X)
{
    char* end = X < -4 || X >= P ? render_scientific(text, x, P - 1, m, X)
                                 : render_fixed(text, x, P - 1 - X, m);
    return without_trailing_zeros(text, end);
}

// |x| rounded as conversion c ('e', 'f' or 'g') rounds it with precision
// i, to m units of the last digit kept, and X, the exponent of its 'e'
// rendering (for 'g' the one with max(i, 1) - 1 digits after the point)
// or 0 for 'f'.  False where this is not worked out exactly.
bool rounded(double x, char c, int i, std::uint64_t& m, int& X)
{
    X = 0;
    if (c == 'f')
        return scaled_to_integer(x, i, m);
    return scientific(x, c == 'g' ? std::max(i, 1) - 1 : i, X, m);
}

// The rendering of conversion c with precision i, given m and X.
char* render_rounded(Rendering& text, double x, char c, int i, std::uint64_t m, int X)
{
    if (c == 'f')
        return render_fixed(text, x, i, m);
    if (c == 'e')
        return render_scientific(text, x, i, m, X);
    return render_general(text, x, std::max(i, 1), m, X);
}

// Renders x as printf's conversion c ('e', 'f' or 'g') renders it with
// precision i, 0 to 10 (13 for the 'f' of a 'g' below 10^10), into text;
// returns the end.  The rendering is worked out here while 10^k, k the
// number of digits kept after the point of 1 ('f') or of x's decade ('e',
// 'g'), is an exact double and |x| * 10^k is below 2^52; printf renders
// the others, and infinity and NaN, which render alike in every
// conversion.  std::to_chars with a precision gives printf's digits too,
// but alone costs about what a whole call does here, and brings its
// tables into a statically linked program.
char* render_as_printf(Rendering& text, double x, char c, int i)
{
    std::uint64_t m = 0;
    int X = 0;
    if (rounded(x, c, i, m, X))
        return render_rounded(text, x, c, i, m, X);
    return text + c_print_real(text, sizeof text, c, i, x);
}

// Reads the exponent after a rendering's 'e' at p into e; returns its end.
const char* read_exponent(const char* p, const char* end, int& e)
{
    return std::from_chars(*p == '+' ? p + 1 : p, end, e).ptr;
}

// printf's 'g' with precision P, from its 'e' with precision P - 1 in
// [text, end): that, when its exponent X is below -4 or not below P, else
// 'f' with P - 1 - X decimals; either without trailing zeros.
// render_general() makes the same choice from worked-out digits.
char* g_from_e(Rendering& text, char* end, double x, int P)
{
    int X = 0;
    read_exponent(std::find(text, end, 'e') + 1, end, X);
    if (X >= -4 && X < P)
        end = render_as_printf(text, x, 'f', P - 1 - X);
    return without_trailing_zeros(text, end);
}

// The double nearest to the rendering [text, end), as strtod reads it.  A
// rendering is n * 10^k with n its digits as an integer, which value_of()
// rounds as strtod does while n is at most 2^53 and |k| at most
// exact_powers.
double read_back(const char* text, const char* end)
{
    constexpr std::uint64_t exact = std::uint64_t{1} << 53;
    bool minus = *text == '-';
    const char* at = minus ? text + 1 : text;
    std::uint64_t n = 0;
    int k = 0;
    bool point = false;
    for (; at != end && n <= exact; at++) {
        if (*at == '.') {
            point = true;
            continue;
        }
        if (*at < '0' || *at > '9')
            break;
        n = n * 10 + static_cast<unsigned>(*at - '0');
        if (point)
            k--;
    }
    int e = 0;
    if (at != end && *at == 'e')
        at = read_exponent(at + 1, end, e);
    k += e;
    if (at != end || n > exact || std::abs(k) > exact_powers)
        return c_read_real(text, nullptr);
    double v = value_of(n, k);
    return minus ? -v : v;
}

// Whether a rendering of x that reads back as the double back comes
// within the tolerance.  A float (single) reads back as the float nearest
// to that.
bool within(double x, bool single, double back)
{
    if (single)
        back = static_cast<float>(back);
    return std::fabs(x - back) < tolerance;
}

// Whether the rendering [text, end) of x reads back within the tolerance.
bool reads_back(double x, bool single, const char* text, const char* end)
{
    return within(x, single, read_back(text, end));
}

// The lower-case conversion of a conversion character.
char conversion(char c)
{
    if (c == 'e' || c == 'E')
        return 'e';
    return c == 'f' || c == 'F' ? 'f' : 'g';
}

// The digits after the point that the finest trial, at precision 9, keeps
// in conversion c: 9, or 8 for 'g', whose precision counts significant
// digits.
int finest_digits(char c) { return c == 'g' ? 8 : 9; }

// The rendering of the finest trial, with 'e' for 'g'.
struct FinestTrial {
    Rendering text;
    char* end;
    const char* point;
    int kept;              // the digits after the point: finest_digits()
    std::uint64_t digits;  // those digits, as a number
    double unit;           // the value of the last of them
};

void render_finest(FinestTrial& f, double x, char c)
{
    f.kept = finest_digits(c);
    f.end = render_as_printf(f.text, x, c == 'f' ? 'f' : 'e', f.kept);
    f.point = std::strchr(f.text, '.');
    f.digits = 0;
    for (int k = 1; k <= f.kept; k++)
        f.digits = f.digits * 10 + static_cast<unsigned>(f.point[k] - '0');
    int e = 0;  // the decade of 'f' digits is 1
    if (c != 'f')
        read_exponent(f.point + f.kept + 2, f.end, e);
    f.unit = power_of_ten(e - f.kept);
}

// The finest rendering with j digits after the point, its others being 0,
// as the trial that keeps j renders it with 'e' or 'f'.
char* cut(Rendering& text, const FinestTrial& fine, int j)
{
    char* end = std::copy(fine.text, j == 0 ? fine.point : fine.point + 1 + j, text);
    end = std::copy(fine.point + 1 + fine.kept, static_cast<const char*>(fine.end), end);
    *end = '\0';
    return end;
}

// Why the finest rendering F may settle a trial without rendering it.
//
// A trial at precision i keeps j digits after the point: j = i, or, for
// 'g', max(i, 1) - 1 (it shows max(i, 1) significant digits, as 'e' with
// j would).  It renders the point of its grid nearest to x (a tie to the
// even one): the multiples of 10^-j for 'f', of 10^(E-j) for 'e' and 'g',
// E being the decade of x.  A 'g' trial shows that value in either style.
// F keeps p digits: it is the nearest point of the finest grid, whose unit
// u is 10^-p (10^(E-p)), so |F - x| <= u/2, and every trial's grid is a
// part of the finest.  When F rounds up into the next decade it is
// 10^(E+1), all its p digits are 0, and the second case below settles
// the first trial.
//
// - F's last p - j digits say how far F is from the trial's grid: d units.
//   Every point g of that grid is then at least (d - 1/2) u from x, since
//   |g - x| >= |g - F| - |F - x|.  The read-back of the trial's text is
//   the double (for a float, then the float) nearest to it, at most 2^-53
//   (2^-23) of its magnitude away from it; the magnitude is at most
//   2|x| + 1, whose 1 also covers subnormal read-backs, and one beyond the
//   range only ends farther.  The slack is the tolerance and twice that
//   bound: the second half covers the rounding of (d - 1/2) u and of this
//   reckoning.  So when (d - 1/2) u reaches the slack, the trial reads back
//   farther than the tolerance, and it is passed over.  An underflowing
//   unit only passes over fewer.
// - When d is 0, F is a point of the trial's grid, and every other point
//   of it is at least 10u - u/2 from x: the trial renders F's value.  So
//   does every later trial, whose grid is finer and still holds F.  The
//   same value reads back as the same double, so F's read-back decides
//   this trial and all later ones; the last, i = 9, keeps all p digits,
//   and its d is 0.
//
// F's last digit ends the p - j digits of every trial but the last, so
// where it is not 0, d is at least the distance of that digit from 0 or
// 10 in all of them; where the first case passes that over, it passes
// over all of them at once.  Neither case assumes that a larger precision
// never renders farther from the value.  Trials that neither case settles
// are rendered and read back.
//
// Where rounded() works F out, no trial needs a text.  F is then
// N 10^(E-p), N being its digits as an integer and E its exponent (0 for
// 'f').  The trial that keeps j digits renders m 10^(X-j): when d is 0 it
// is F's value, m being N / 10^(p-j) and X being E; otherwise rounded()
// gives m and X, or fails, and then every trial goes the way of texts.
// Its text, with a '-' when x has its sign bit, reads back as
// value_of(m, X - j): m is below 2^53, and X - j between -22 and 9, since
// rounded() works with exact powers only and E is at most p.  Only the
// rendering kept is written out.

// The slack of the trials passed over, for x.
double slack_of(double x, bool single)
{
    return tolerance + (single ? 0x1p-22 : 0x1p-52) * (2 * std::fabs(x) + 1);
}

// Whether a trial d units from F is passed over.
bool passed_over(std::uint64_t d, double unit, double slack)
{
    return !((static_cast<double>(d) - 0.5) * unit < slack);
}

// The first trial to look at, given F's digits: 0, or the last, 9, where
// F's last digit passes over all the others.
int first_trial(std::uint64_t digits, double unit, double slack)
{
    std::uint64_t last = digits % 10;
    return last != 0 && passed_over(std::min(last, 10 - last), unit, slack) ? 9 : 0;
}

// The digits that the trial at precision i keeps after the point.
int kept_by(char c, int i) { return c == 'g' ? std::max(i, 1) - 1 : i; }

// The fewest decimals of x in conversion c, where rounded() works them
// out; nothing where it cannot.  fewest_of() runs the same trials on
// texts.
std::optional<FewestDecimals> fewest_worked_out(Rendering& text, double x, bool single, char c)
{
    int p = finest_digits(c);
    std::uint64_t N = 0;
    int E = 0;
    if (!rounded(x, c, 9, N, E))
        return std::nullopt;
    double unit = value_of(1, E - p);
    double slack = slack_of(x, single);
    for (int i = first_trial(N, unit, slack);; i++) {
        int j = kept_by(c, i);
        std::uint64_t grid = ten_to[p - j];
        std::uint64_t d = std::min(N % grid, grid - N % grid);
        if (d != 0 && passed_over(d, unit, slack))
            continue;
        std::uint64_t m = N / grid;
        int X = E;
        if (d != 0 && !rounded(x, c, i, m, X))
            return std::nullopt;
        if (within(x, single, std::copysign(value_of(m, X - j), x)))
            return FewestDecimals{i, render_rounded(text, x, c, i, m, X)};
        if (d == 0)
            return FewestDecimals{no_fewer_known, render_as_printf(text, x, c, no_fewer_known)};
    }
}

// The fewest decimals of x, a float's value when single, in the lower-case
// conversion c.  Where fewest_worked_out() cannot work them out, the same
// trials run on the texts of the finest rendering and of printf.
FewestDecimals fewest_of(Rendering& text, double x, bool single, char c)
{
    // Infinity and NaN read back as themselves, but their difference is NaN.
    if (!std::isfinite(x))
        return {no_fewer_known, render_as_printf(text, x, c, no_fewer_known)};
    if (auto found = fewest_worked_out(text, x, single, c))
        return *found;
    FinestTrial fine;
    render_finest(fine, x, c);
    double slack = slack_of(x, single);
    for (int i = first_trial(fine.digits, fine.unit, slack);; i++) {
        int j = kept_by(c, i);
        std::uint64_t grid = ten_to[fine.kept - j];
        std::uint64_t d = std::min(fine.digits % grid, grid - fine.digits % grid);
        if (d == 0) {
            if (!reads_back(x, single, fine.text, fine.end))
                return {no_fewer_known, render_as_printf(text, x, c, no_fewer_known)};
            char* end = cut(text, fine, j);
            return {i, c == 'g' ? g_from_e(text, end, x, std::max(i, 1)) : end};
        }
        if (!passed_over(d, fine.unit, slack)) {
            char* end = render_as_printf(text, x, c, i);
            if (reads_back(x, single, text, end))
                return {i, end};
        }
    }
}

// a * 10^-e, in two steps where the single power is not finite: only the
// tiniest doubles, below 1e-308, need a power beyond the double range.
double scaled(double a, int e)
{
    double p = power_of_ten(-e);
    if (std::isfinite(p))
        return a * p;
    return a * power_of_ten(-e / 2) * power_of_ten(-e - -e / 2);
}

// Engineering notation of x in its own precision F, into which the
// mantissa is stored after every step.
template <class F>
bool engineer_in(Engineering& out, F x)
{
    if (!std::isfinite(x))
        return false;
    int e = 0;
    F y = 0;
    if (x != 0) {
        e = static_cast<int>(std::floor(std::log10(std::fabs(double{x}))));
        y = static_cast<F>(scaled(std::fabs(double{x}), e));
        while (e % 3 != 0 || y < 1) {
            y = static_cast<F>(y * 10);
            e--;
        }
    }
    int s = (x > 0) - (x < 0);
    y = static_cast<F>(s * y);
    out.end = fewest(out.mantissa, y, 'f').end;
    // The fewest decimals can round 999.99... up to 1000, which is the
    // next multiple of three.
    if (std::fabs(read_back(out.mantissa, out.end)) >= 1000) {
        char* at = out.mantissa;
        if (s < 0)
            *at++ = '-';
        *at++ = '1';
        *at = '\0';
        out.end = at;
        e += 3;
    }
    out.exponent = e;
    return true;
}

}  // namespace

FewestDecimals fewest(Rendering& text, double x, char conv)
{
    return fewest_of(text, x, false, conversion(conv));
}

FewestDecimals fewest(Rendering& text, float x, char conv)
{
    return fewest_of(text, x, true, conversion(conv));
}

bool engineer(Engineering& e, double x) { return engineer_in(e, x); }
bool engineer(Engineering& e, float x) { return engineer_in(e, x); }

}  // namespace valio::core
