// Console value display and entry.
//
// Renderings and formats are std::strings, kept whole whatever their
// length, since a cut number is a wrong number; a reply line is read into
// a fixed buffer, so that no input can make a call take more memory.
#include "valio.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#ifdef _WIN32  // the platform part, below
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <xmmintrin.h>

#include <clocale>
#include <tuple>
#else
#include <locale.h>
#include <poll.h>
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif
#if defined(__x86_64__) && defined(__SSE2__)
#include <xmmintrin.h>
#endif
#endif

// The digits rest on IEEE arithmetic in doubles, rounded once per
// operation: builds that would give other ones stop here.
#if defined(__FAST_MATH__) || __FINITE_MATH_ONLY__
#error "valio.cpp must be built without -ffast-math: it needs infinities, NaNs and IEEE rounding"
#endif
#if FLT_EVAL_METHOD != 0
#error                                                                                             \
    "valio.cpp needs doubles computed as doubles: on 32-bit x86 build it with -msse2 -mfpmath=sse"
#endif

namespace VALIO_API valio {  // exported from a shared libvalio, as valio.h says
namespace {

constexpr double tolerance = 1e-9;

using detail::one_of;

// ---- Platform ------------------------------------------------------------
//
// What POSIX systems and Windows (MinGW-w64) do differently, and only
// that; the rest of the file is shared.
//
// CLocale holds the "C" locale for the length of a call, and
// DefaultFloatingPoint the default floating-point environment.
// c_snprintf() is snprintf, to_double() and to_float() are strtod and
// strtof, as they are in that locale.  write_some() is write(), and
// wait_for() waits until a descriptor is ready for reading (readable) or
// writing (writable).  getc_unlocked(), flockfile() and funlockfile() are
// POSIX's.
#ifdef _WIN32

// MinGW's printf and strtod follow the program's locale (localeconv()),
// and with msvcrt there is no locale of a thread's own to switch to.  So
// valio keeps the locale out of its conversions instead: nothing is
// switched, and other threads are never disturbed.
class CLocale {
public:
    // Whether the locale's conventions, whose decimal point to_double()
    // reads, are at hand.
    bool ok() const { return std::localeconv() != nullptr; }
};

// MinGW's fesetenv() sets the x87's environment alone, and leaves SSE's
// control and status register, in which x86-64 computes doubles, as it
// was: a caller's rounding and flush-to-zero would stay, and the flags
// that the call raises would be left to the caller.  So that register is
// saved, set to its default and restored here too.
class DefaultFloatingPoint {
public:
    DefaultFloatingPoint() : csr_(_mm_getcsr())
    {
        std::fegetenv(&env_);
        std::fesetenv(FE_DFL_ENV);
        _mm_setcsr(default_csr);
    }
    ~DefaultFloatingPoint()
    {
        std::fesetenv(&env_);
        _mm_setcsr(csr_);
    }
    DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
    DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

private:
    static constexpr unsigned default_csr = 0x1f80;  // every exception masked, to the nearest
    unsigned csr_;
    std::fenv_t env_;
};

// Where a format's one directive is: from its '%' to its conversion letter.
std::pair<std::size_t, std::size_t> directive_of(const std::string& fmt)
{
    std::size_t p = fmt.find('%');
    while (fmt[p + 1] == '%')
        p = fmt.find('%', p + 2);
    return {p, fmt.find_first_of("diouxXcsfFeEgGaA", p + 1) + 1};
}

template <class... A>
std::string printed(const std::string& fmt, A... a)
{
    std::string s(static_cast<std::size_t>(std::snprintf(nullptr, 0, fmt.c_str(), a...)), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt.c_str(), a...);
    return s;
}

// The point of a finite rendering, after its sign, "0x" and integer
// digit(s), back to '.' from whatever the locale made of it.
void mend_point(std::string& n, char conv)
{
    bool hex = conv == 'a' || conv == 'A';
    std::size_t i = n.find_first_not_of("+- ") + (hex ? 2 : 0);
    i = n.find_first_not_of("0123456789", i);
    if (i == std::string::npos || std::strchr(hex ? "pP" : "eE", n[i]) != nullptr)
        return;
    n[i] = '.';
    const char* fraction = hex ? "0123456789abcdefABCDEFpP" : "0123456789eE";
    n.erase(i + 1, n.find_first_of(fraction, i + 1) - i - 1);
}

// The sign that glibc shows before a NaN: its own, else the flags'.
const char* nan_sign(double x, const std::string& flags)
{
    if (std::signbit(x))
        return "-";
    if (flags.find('+') != std::string::npos)
        return "+";
    return flags.find(' ') != std::string::npos ? " " : "";
}

// A double's directive d as glibc prints it: MinGW's rendering without
// the width, its point mended and a NaN's sign put back, then padded to
// the width as printf pads.
template <class... A>
std::string c_rendering(const std::string& d, double x, A... a)
{
    std::size_t flags_end = d.find_first_not_of("-+ #0'", 1);
    std::size_t width_end = d.find_first_not_of("0123456789", flags_end);
    std::string flags = d.substr(1, flags_end - 1);
    auto flag = [&](char c) { return flags.find(c) != std::string::npos; };
    std::string bare = "%";
    for (char c : flags)
        if (c == '+' || c == ' ' || c == '#')
            bare += c;
    std::string n = printed(bare + d.substr(width_end), a...);
    char conv = d.back();
    if (std::isnan(x))
        n.replace(0, n.find_first_not_of("+- "), nan_sign(x, flags));
    else if (std::isfinite(x))
        mend_point(n, conv);
    auto width = static_cast<std::size_t>(std::atoi(d.c_str() + flags_end));
    if (n.size() >= width)
        return n;
    std::size_t fill = width - n.size();
    if (flag('-'))
        n.append(fill, ' ');
    else if (flag('0') && std::isfinite(x))
        n.insert(n.find_first_not_of("+- ") + (conv == 'a' || conv == 'A' ? 2 : 0), fill, '0');
    else
        n.insert(0, fill, ' ');
    return n;
}

// snprintf as in the "C" locale.  MinGW's printf writes the locale's
// decimal point and, for the ' flag, its digit groups; in the "C" locale
// the flag adds nothing, so it is dropped.  A negative NaN it writes
// without its sign.  A double's directive is rendered by c_rendering(),
// and the text printed in its place.
template <class... A>
int c_snprintf(char* buf, std::size_t size, const char* fmt, A... a)
{
    constexpr bool real = (std::is_same_v<A, double> || ...);
    if (!real && std::strchr(fmt, '\'') == nullptr)
        return std::snprintf(buf, size, fmt, a...);
    std::string f = fmt;
    auto [begin, end] = directive_of(f);
    std::string d = f.substr(begin, end - begin);
    std::size_t flags_end = d.find_first_not_of("-+ #0'", 1);
    d.erase(std::remove(d.begin(), d.begin() + flags_end, '\''), d.begin() + flags_end);
    if constexpr (real) {
        double x = std::get<sizeof...(A) - 1>(std::tuple<A...>(a...));
        std::string n = c_rendering(d, x, a...);
        return std::snprintf(buf, size, f.replace(begin, end - begin, "%s").c_str(), n.c_str());
    }
    return std::snprintf(buf, size, f.replace(begin, end - begin, d).c_str(), a...);
}

// strtod or strtof of a text in the "C" locale: the text up to the
// locale's decimal point, which ends a number there, with its '.' in that
// point's place, since MinGW's conversions read the locale's.
template <class F>
F c_number(const char* s, char** end)
{
    std::string point = std::localeconv()->decimal_point;
    std::string t = s;
    if (point != ".") {
        if (std::size_t at = t.find(point); at != std::string::npos)
            t.resize(at);
        if (std::size_t dot = t.find('.'); dot != std::string::npos)
            t.replace(dot, 1, point);
    }
    char* e = nullptr;
    F v = 0;
    if constexpr (std::is_same_v<F, float>)
        v = std::strtof(t.c_str(), &e);
    else
        v = std::strtod(t.c_str(), &e);
    auto n = static_cast<std::size_t>(e - t.c_str());
    std::size_t dot = t.find(point);
    if (point != "." && dot != std::string::npos && n > dot)
        n -= point.size() - 1;
    if (end != nullptr)
        *end = const_cast<char*>(s) + n;
    return v;
}

double to_double(const char* s, char** end) { return c_number<double>(s, end); }
float to_float(const char* s, char** end) { return c_number<float>(s, end); }

// A write to a pipe whose reader has gone fails with EINVAL in msvcrt; it
// is the broken pipe that POSIX names EPIPE.
int write_some(int fd, const char* s, std::size_t n)
{
    int w = _write(fd, s, static_cast<unsigned>(std::min<std::size_t>(n, 1U << 30)));
    DWORD why = GetLastError();
    if (w < 0 && errno == EINVAL && (why == ERROR_NO_DATA || why == ERROR_BROKEN_PIPE))
        errno = EPIPE;
    return w;
}

// Windows pipes have no poll(): the next try follows a short pause.
constexpr short readable = 0;
constexpr short writable = 0;

bool wait_for(int, short)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int getc_unlocked(std::FILE* f) { return _getc_nolock(f); }
void flockfile(std::FILE* f) { _lock_file(f); }
void funlockfile(std::FILE* f) { _unlock_file(f); }

#else  // POSIX

// The calling thread is switched to the "C" locale for the call and back,
// since setlocale() would change the whole program, and not safely while
// other threads run.
class CLocale {
public:
    CLocale() : c_(c_locale()), saved_(c_ != nullptr ? uselocale(c_) : nullptr) {}
    ~CLocale()
    {
        if (c_ != nullptr)
            uselocale(saved_);
    }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    // Whether the "C" locale could be had; errno says why when not.
    bool ok() const
    {
        if (c_ == nullptr)
            errno = ENOMEM;
        return c_ != nullptr;
    }

private:
    static locale_t c_locale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        return c;
    }
    locale_t c_;
    locale_t saved_;
};

// On x86-64 the doubles are computed by SSE, whose control register holds
// the rounding mode, the flush-to-zero, the exceptions trapped and the
// flags; glibc's printf and strtod round by the x87 rounding mode, which
// fegetround() reads.  Where both are the default ones already, as they
// are in most programs, only the SSE flags are put back after the call,
// which costs far less than setting the whole environment and back.
class DefaultFloatingPoint {
public:
    DefaultFloatingPoint()
    {
#if defined(__x86_64__) && defined(__SSE2__)
        csr_ = _mm_getcsr();
        switched_ = (csr_ & ~sse_flags) != sse_default || std::fegetround() != FE_TONEAREST;
#endif
        if (switched_) {
            std::fegetenv(&env_);
            std::fesetenv(FE_DFL_ENV);
        }
    }
    ~DefaultFloatingPoint()
    {
        if (switched_)
            std::fesetenv(&env_);
#if defined(__x86_64__) && defined(__SSE2__)
        else if (_mm_getcsr() != csr_)
            _mm_setcsr(csr_);
#endif
    }
    DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
    DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

private:
    std::fenv_t env_{};
    bool switched_ = true;
#if defined(__x86_64__) && defined(__SSE2__)
    static constexpr unsigned sse_flags = 0x3f;
    static constexpr unsigned sse_default = 0x1f80;  // all masked, to the nearest, no flush
    unsigned csr_ = 0;
#endif
};

template <class... A>
int c_snprintf(char* buf, std::size_t size, const char* fmt, A... a)
{
    return std::snprintf(buf, size, fmt, a...);
}

double to_double(const char* s, char** end) { return std::strtod(s, end); }
float to_float(const char* s, char** end) { return std::strtof(s, end); }

ssize_t write_some(int fd, const char* s, std::size_t n) { return write(fd, s, n); }

constexpr short readable = POLLIN;
constexpr short writable = POLLOUT;

// Waits until fd is ready for events; false, errno saying why, when poll()
// fails.  A stream without a descriptor has nothing to poll: its next try
// follows a short pause.
bool wait_for(int fd, short events)
{
    if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    pollfd ready = {fd, events, 0};
    while (poll(&ready, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    return true;
}

#endif
// ---- End of the platform part ----------------------------------------------

// The display and reply rules are those of the "C" locale and of the
// default floating-point environment: '.' is the decimal point, printf
// adds no grouping of its own, and the arithmetic, printf and strtod round
// to the nearest and keep subnormals.  The calling thread is switched to
// them for the call and back: setlocale() would change the whole program,
// and not safely while other threads run, while a caller's fesetround(),
// or the flush-to-zero that a program built with -ffast-math sets at its
// start, would change the digits.  Restoring the environment also clears
// the exception flags that the call raised.
class CallSettings {
public:
    // Whether the "C" locale could be had; errno says why when not.
    bool ok() const { return locale_.ok(); }

private:
    CLocale locale_;
    DefaultFloatingPoint floating_point_;
};

// The conversion character of a spec of class 8 or 9: its first of
// "eEfFgG".  A loop, cheaper than strpbrk() for specs this short.
const char* conv_char(const char* spec)
{
    while (!one_of(*spec, "eEfFgG"))
        spec++;
    return spec;
}

// Appends what snprintf prints to s, whatever its length: a first pass
// into a small buffer, a second into the string when that is too short.
template <class... A>
bool print(std::string& s, const char* fmt, A... a)
{
    char buf[64];
    int n = c_snprintf(buf, sizeof buf, fmt, a...);
    if (n < 0)
        return false;
    auto len = static_cast<std::size_t>(n);
    if (len < sizeof buf) {
        s.append(buf, len);
        return true;
    }
    std::size_t at = s.size();
    s.resize(at + len);
    c_snprintf(s.data() + at, len + 1, fmt, a...);
    return true;
}

// The fewest decimals follow the trial rule: the first precision i, 0 to
// 9, at which printf's rendering of the value, read back with strtod,
// comes within the tolerance.  The trials here are that rule made cheap,
// not another one: render_as_printf() gives the text that printf gives,
// working out the common ones itself; read_back() reads a rendering as
// strtod reads it; and one rendering at the finest precision settles most
// trials without their own.  Every caller has set the "C" locale and the
// default floating-point environment, in which printf, strtod and the
// arithmetic here round to the nearest.

// Room for a finite double with ten decimals and the terminator: 309
// integer digits, a sign and a point.
constexpr std::size_t rendering_size = std::numeric_limits<double>::max_exponent10 + 1 + 2 + 10 + 1;
using Rendering = char[rendering_size];

// The powers of ten, 10^-323 to 10^308, as glibc's pow(10.0, k) gives
// them on x86-64: correctly rounded but for 10^23 and 10^210, which it
// gives one unit in the last place high.  valio takes them from here on
// every platform, so that the digits are the same everywhere: MinGW's
// pow() is off by up to hundreds of units for some, and 32-bit glibc's by
// one for a dozen.  Up to 10^22 they are exact.  Laid out in rows, which
// clang-format would undo.
// clang-format off
constexpr double powers_of_ten[] = {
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

// 10^k as pow(10.0, k) gives it for an integer k: 0 below the table,
// infinity above it.
double power_of_ten(int k)
{
    constexpr int highest = lowest_power + static_cast<int>(std::size(powers_of_ten)) - 1;
    if (k < lowest_power)
        return 0;
    if (k > highest)
        return std::numeric_limits<double>::infinity();
    return powers_of_ten[k - lowest_power];
}

// The powers of ten as integers, up to the bound of an 'e' rendering's
// digits with ten decimals.
constexpr std::uint64_t power[] = {1,         10,         100,         1000,
                                   10000,     100000,     1000000,     10000000,
                                   100000000, 1000000000, 10000000000, 100000000000};

// m * 10^k, rounded once: m is at most 2^53 and |k| at most 22, so both
// are doubles, and one multiplication or division of them rounds as
// strtod rounds the decimal text of the number.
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

// Writes the decimal digits of n backward, ending at end; returns where
// they begin.
char* digits_before(char* end, std::uint64_t n)
{
    do {
        *--end = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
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
    char* p = text;
    if (std::signbit(x))
        *p++ = '-';
    p = std::copy(d, std::end(digits), p);
    *p = '\0';
    return p;
}

// printf's "%.pe" of x, given N, its p + 1 digits, and E, its exponent:
// N's digits with a point after the first, 'e', the sign of E and at
// least two digits of it.
char* render_scientific(Rendering& text, double x, int p, std::uint64_t N, int E)
{
    char* end = render_fixed(text, x, p, N);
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

// |x| * 10^(p - E) rounded to N as scaled_to_integer() rounds it, E being
// the exponent of printf's "%.pe" of x: the one with which N has p + 1
// digits.  E is first estimated from x's binary exponent; N with p + 2
// digits tells that x, or its rounding, reaches a higher decade, and N
// with p digits that x lies in a lower one.  Neither can follow the
// other, so E only moves one way.  False where 10^(p - E) is beyond the
// exact powers, or the product not below 2^52.
bool scientific(double x, int p, int& E, std::uint64_t& N)
{
    E = 0;
    N = 0;
    if (x == 0)
        return true;
    if (!std::isfinite(x))
        return false;
    E = static_cast<int>(std::floor(std::ilogb(x) * 0.30102999566398120));  // log10(2)
    for (;;) {
        if (p - E < 0 || p - E > 22 || !scaled_to_integer(x, p - E, N))
            return false;
        if (N >= power[p + 1])
            E++;
        else if (N < power[p])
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
// either without trailing zeros.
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
    const char* format = c == 'f' ? "%.*f" : c == 'e' ? "%.*e" : "%.*g";
    return text + c_snprintf(text, sizeof text, format, i, x);
}

// Reads the exponent after a rendering's 'e' at p into e; returns its end.
const char* read_exponent(const char* p, const char* end, int& e)
{
    return std::from_chars(*p == '+' ? p + 1 : p, end, e).ptr;
}

// printf's 'g' with precision P, from its 'e' with precision P - 1 in
// [text, end): that, when its exponent X is below -4 or not below P, else
// 'f' with P - 1 - X decimals; either without trailing zeros.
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
// rounds as strtod does while n is at most 2^53 and |k| at most 22.
double read_back(const char* text, const char* end)
{
    constexpr std::uint64_t exact = std::uint64_t{1} << 53;
    bool minus = *text == '-';
    const char* p = minus ? text + 1 : text;
    std::uint64_t n = 0;
    int k = 0;
    bool point = false;
    for (; p != end && n <= exact; p++) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            break;
        n = n * 10 + static_cast<unsigned>(*p - '0');
        if (point)
            k--;
    }
    int e = 0;
    if (p != end && *p == 'e')
        p = read_exponent(p + 1, end, e);
    k += e;
    if (p != end || n > exact || k < -22 || k > 22)
        return to_double(text, nullptr);
    double v = value_of(n, k);
    return minus ? -v : v;
}

// Whether a rendering of x that reads back as the double back comes
// within the tolerance.  A float reads back as the float nearest to that.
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
char conversion(char c) { return one_of(c, "eE") ? 'e' : one_of(c, "fF") ? 'f' : 'g'; }

// The rendering of the finest trial, at precision 9.  It keeps p digits
// after the point: 9, or 8 for 'g', whose precision counts significant
// digits, and is rendered with 'e' for 'g'.
struct FinestTrial {
    Rendering text;
    char* end;
    const char* point;
    int p;
    std::uint64_t last;  // the p digits, as a number
    double unit;         // the value of the last of them
};

void render_finest(FinestTrial& f, double x, char c)
{
    f.p = c == 'g' ? 8 : 9;
    f.end = render_as_printf(f.text, x, c == 'f' ? 'f' : 'e', f.p);
    f.point = std::strchr(f.text, '.');
    f.last = 0;
    for (int k = 1; k <= f.p; k++)
        f.last = f.last * 10 + static_cast<unsigned>(f.point[k] - '0');
    int e = 0;
    if (c != 'f')
        read_exponent(f.point + f.p + 2, f.end, e);
    f.unit = c == 'f' ? 1e-9 : power_of_ten(e - f.p);
}

// The finest rendering with j digits after the point, its others being 0,
// as the trial that keeps j renders it with 'e' or 'f'.
char* cut(Rendering& text, const FinestTrial& fine, int j)
{
    char* end = std::copy(fine.text, j == 0 ? fine.point : fine.point + 1 + j, text);
    end = std::copy(fine.point + 1 + fine.p, static_cast<const char*>(fine.end), end);
    *end = '\0';
    return end;
}

// The fewest decimals and the rendering with them.
struct FewestDecimals {
    int n;
    char* end;  // of the rendering
};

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

// The fewest decimals of x in conversion c, where rounded() works them
// out; nothing where it cannot.
std::optional<FewestDecimals> fewest_worked_out(Rendering& text, double x, bool single, char c)
{
    int p = c == 'g' ? 8 : 9;
    std::uint64_t N = 0;
    int E = 0;
    if (!rounded(x, c, 9, N, E))
        return std::nullopt;
    double unit = value_of(1, E - p);
    double slack = slack_of(x, single);
    for (int i = first_trial(N, unit, slack);; i++) {
        int j = c == 'g' ? std::max(i, 1) - 1 : i;
        std::uint64_t grid = power[p - j];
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
            return FewestDecimals{10, render_as_printf(text, x, c, 10)};
    }
}

FewestDecimals fewest(Rendering& text, double x, bool single, char c)
{
    // Infinity and NaN read back as themselves, but their difference is NaN.
    if (!std::isfinite(x))
        return {10, render_as_printf(text, x, c, 10)};
    if (auto found = fewest_worked_out(text, x, single, c))
        return *found;
    FinestTrial fine;
    render_finest(fine, x, c);
    double slack = slack_of(x, single);
    for (int i = first_trial(fine.last, fine.unit, slack);; i++) {
        int j = c == 'g' ? std::max(i, 1) - 1 : i;
        std::uint64_t grid = power[fine.p - j];
        std::uint64_t d = std::min(fine.last % grid, grid - fine.last % grid);
        if (d == 0) {
            if (!reads_back(x, single, fine.text, fine.end))
                return {10, render_as_printf(text, x, c, 10)};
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

// ndec: the fewest decimals of the value as spec reads it.
int decimals(const void* value, const char* spec)
{
    std::int8_t t = detail::classify(spec);
    if (t != c_float && t != c_double)
        return 0;
    bool single = t == c_float;
    double x = single ? *static_cast<const float*>(value) : *static_cast<const double*>(value);
    Rendering text;
    return fewest(text, x, single, conversion(*conv_char(spec))).n;
}

// The directive check, which the typed front also makes at compile time,
// is in valio.h.

// Where in the call's text the number of a value shown is.  The literal
// text of a spec around its directive is copied around the number.
struct Shown {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Appends format text as printf shows it: "%%" is one '%'.  It is
// appended, never printed as a format, so no directive in it can take an
// argument.
void append_literal(std::string& text, const char* s, const char* end)
{
    for (; s != end; s++) {
        text.push_back(*s);
        if (s[0] == '%' && s + 1 != end && s[1] == '%')
            s++;
    }
}

// Appends v's digits, after a '-' when it is negative, as "%d" shows them.
template <class T>
void append_decimal(std::string& text, T v)
{
    bool minus = false;
    if constexpr (std::is_signed_v<T>)
        minus = v < 0;
    auto magnitude = static_cast<std::uint64_t>(v);
    char digits[24];
    char* begin = digits_before(std::end(digits), minus ? 0 - magnitude : magnitude);
    if (minus)
        *--begin = '-';
    text.append(begin, std::end(digits));
}

// Appends printf's text of an integer directive whose text is v's own
// digits: %d and %i for a signed type, %u for an unsigned one, whose size
// holds v, as takes() made sure.  False for the other conversions.
template <class T>
bool append_integer(std::string& text, char conv, T v)
{
    if constexpr (std::is_signed_v<T>) {
        if (!one_of(conv, "di"))
            return false;
    } else if (conv != 'u') {
        return false;
    }
    append_decimal(text, v);
    return true;
}

// Appends printf's text of a directive without flags, width or precision
// where that is the value itself: an integer's digits (a char's as the int
// that printf is given), or a text for %s.  False, appending nothing, for
// the others, which printf prints.
bool append_plain(std::string& text, const detail::directive& d, const void* v, std::int8_t t)
{
    if (!d.flags.empty() || d.width || d.precision)
        return false;
    switch (t) {
    case c_char: return append_integer(text, d.conv, int{*static_cast<const char*>(v)});
    case c_text:
        if (d.conv != 's')
            return false;
        text += static_cast<const char*>(v);
        return true;
    case c_short: return append_integer(text, d.conv, *static_cast<const short*>(v));
    case c_ushort: return append_integer(text, d.conv, *static_cast<const unsigned short*>(v));
    case c_int: return append_integer(text, d.conv, *static_cast<const int*>(v));
    case c_uint: return append_integer(text, d.conv, *static_cast<const unsigned*>(v));
    case c_long: return append_integer(text, d.conv, *static_cast<const long*>(v));
    case c_ulong: return append_integer(text, d.conv, *static_cast<const unsigned long*>(v));
    default: return false;
    }
}

// Appends the value, read as its class says, as the format f prints it.
bool print_value(std::string& text, const char* f, const void* v, std::int8_t t)
{
    switch (t) {
    case c_char: return print(text, f, int{*static_cast<const char*>(v)});
    case c_text: return print(text, f, static_cast<const char*>(v));
    case c_short: return print(text, f, int{*static_cast<const short*>(v)});
    case c_ushort: return print(text, f, int{*static_cast<const unsigned short*>(v)});
    case c_int: return print(text, f, *static_cast<const int*>(v));
    case c_uint: return print(text, f, *static_cast<const unsigned*>(v));
    case c_long: return print(text, f, *static_cast<const long*>(v));
    case c_ulong: return print(text, f, *static_cast<const unsigned long*>(v));
    case c_float: return print(text, f, double{*static_cast<const float*>(v)});
    default: return print(text, f, *static_cast<const double*>(v));
    }
}

// Appends the value, read as its class says, as printf prints it with
// spec, which showable() accepts: a '%' spec as it stands, a bare one
// behind a '%'.  The literal text around the directive is copied, and
// the directive's own text comes from append_plain() where it can, from
// printf where not.  False when the print conversion fails.
bool render(std::string& text, Shown& shown, const char* spec, const void* v, std::int8_t t)
{
    const char* pct = detail::directive_of(spec);
    const char* directive = pct != nullptr ? pct + 1 : spec;
    const char* after = directive;
    detail::directive d = detail::read_directive(after);
    if (pct != nullptr)
        append_literal(text, spec, pct);
    shown.begin = text.size();
    if (!append_plain(text, d, v, t)) {
        std::string format = "%";
        format.append(directive, after);
        if (!print_value(text, format.c_str(), v, t))
            return false;
    }
    shown.end = text.size();
    append_literal(text, after, after + std::strlen(after));
    return true;
}

// Appends the text of a bare spec of class 8 or 9, whose conversion
// character is at cc: the value with the fewest decimals that show it, as
// the format '%.' + their number + the spec from cc on prints it.  The
// width and precision of a bare spec are dropped; the conversion
// character and any text after it are kept, and that text has no '%'.
void render_fewest(std::string& text, Shown& shown, const char* cc, double x, bool single)
{
    Rendering r;
    char* end = fewest(r, x, single, conversion(*cc)).end;
    if (one_of(*cc, "EFG"))
        std::transform(r, end, r, [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    shown.begin = text.size();
    text.append(r, end);
    shown.end = text.size();
    text += cc + 1;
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

// The spec's text after its conversion character: in a '%' spec the first
// of "eEfFgG" after the first '%'; "" when there is none.
const char* tail_of(const char* spec)
{
    const char* pct = std::strchr(spec, '%');
    const char* cc = std::strpbrk(pct != nullptr ? pct : spec, "eEfFgG");
    return cc != nullptr ? cc + 1 : "";
}

// Engineering notation: the text from start on becomes a mantissa of at
// least 1 and below 1000 with the fewest decimals, a blank, 'E', an
// exponent that is a multiple of three and the spec's tail.  F is the
// precision of the value's class, into which the mantissa is stored after
// every step.  Infinity and NaN have no exponent and keep their plain
// rendering.
template <class F>
bool engineer(std::string& text, std::size_t start, F x, const char* spec)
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
    Rendering r;
    char* end = fewest(r, y, sizeof(F) == sizeof(float), 'f').end;
    text.resize(start);
    // The fewest decimals can round 999.99... up to 1000, which is the
    // next multiple of three.
    if (std::fabs(read_back(r, end)) >= 1000) {
        append_decimal(text, s);
        e += 3;
    } else {
        text.append(r, end);
    }
    text += " E";
    append_decimal(text, e);
    const char* tail = tail_of(spec);
    append_literal(text, tail, tail + std::strlen(tail));
    return true;
}

// Engineering notation for the value of class 8 or 9 at v.
bool engineer(std::string& text, std::size_t start, const void* v, std::int8_t t, const char* spec)
{
    if (t == c_float)
        return engineer(text, start, *static_cast<const float*>(v), spec);
    return engineer(text, start, *static_cast<const double*>(v), spec);
}

bool decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Commas between groups of three digits of the number in [begin, end),
// left of its anchor: its last '.', else just after its last digit.  The
// literal text around the number is left alone.
void group(std::string& text, std::size_t begin, std::size_t end)
{
    std::string_view number(text.data() + begin, end - begin);
    std::size_t anchor = number.rfind('.');
    if (anchor == std::string_view::npos) {
        anchor = number.size();
        while (anchor > 0 && !decimal_digit(number[anchor - 1]))
            anchor--;
        if (anchor == 0)
            return;
    }
    for (auto p = static_cast<std::ptrdiff_t>(anchor) - 3; p > 0; p -= 3) {
        std::size_t at = begin + static_cast<std::size_t>(p);
        if (decimal_digit(text[at - 1]))
            text.insert(at, 1, ',');
    }
}

// Whether a spec of class t fits a variable of class want.
bool agrees(std::int8_t t, std::int8_t want)
{
    return t >= 0 && (want == detail::untyped || t == want);
}

// Appends the value as vpr shows it to text, for a spec that showable()
// accepts for class t; false when the print conversion fails.  A float or
// double whose text has an exponent letter, in the number or in the
// spec's literal text, is written again in engineering notation.  A bare
// 'e' spec gives every finite value one, so that text is not rendered.
bool append_shown(std::string& text, const void* value, std::int8_t t, const char* spec)
{
    std::size_t start = text.size();
    bool real = t == c_float || t == c_double;
    bool bare = real && detail::bare(spec);
    double x = 0;
    if (real)
        x = t == c_float ? *static_cast<const float*>(value) : *static_cast<const double*>(value);
    Shown shown;
    bool eng = false;
    const char* cc = bare ? conv_char(spec) : nullptr;
    if (bare && one_of(*cc, "eE") && std::isfinite(x)) {
        eng = engineer(text, start, value, t, spec);
    } else {
        if (bare)
            render_fewest(text, shown, cc, x, t == c_float);
        else if (!render(text, shown, spec, value, t))
            return false;
        if (t == c_char)  // whose 0 ends the text, as it ends any C text
            text.resize(start + std::strlen(text.c_str() + start));
        if (real && std::any_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                [](char c) { return c == 'e' || c == 'E'; }))
            eng = engineer(text, start, value, t, spec);
    }
    if (t > c_ushort && !eng)
        group(text, shown.begin, shown.end);
    if (std::strchr(spec, '\n') != nullptr && text.find('\n', start) == std::string::npos)
        text += '\n';
    return true;
}

// Whether valio's byte output and input may use a stream: not when it is
// wide-oriented, and errno then says EINVAL.
bool usable(std::FILE* stream)
{
    if (fwide(stream, 0) <= 0)
        return true;
    errno = EINVAL;
    return false;
}

// Writing and reading.
//
// stdio gives up on a write that a signal interrupts, or that a
// non-blocking output cannot take yet, and drops the rest of its buffer.
// So each call writes its text to the stream's descriptor itself, once
// stdio has passed on what the program left in the buffer, with the
// stream locked, so that threads sharing an output never mix their texts.

// Passes on to the descriptor what the caller left in out's buffer, and
// where out was last read, sets the file offset back to the next byte
// unread, as fflush() does; false when that fails.  glibc tells when there
// is neither to do, which is most of the time, and fflush() costs more
// than the rest of a short call's writing.
bool flush_before(std::FILE* out)
{
#if defined(__GLIBC__)
    if (__fpending(out) == 0 && __freading(out) == 0)
        return true;
#endif
    return std::fflush(out) == 0;
}

// Writes text whole to out; false, errno saying why, when part of it is
// lost.  A stream without a descriptor (a memory or cookie stream) writes
// through stdio.
bool put(std::FILE* out, const std::string& text)
{
    flockfile(out);
    const char* s = text.data();
    std::size_t n = text.size();
    int fd = fileno(out);
    bool ok = fd < 0 ? std::fwrite(s, 1, n, out) == n && std::fflush(out) == 0 : flush_before(out);
    while (ok && fd >= 0 && n > 0) {
        auto w = write_some(fd, s, n);
        if (w >= 0) {
            s += w;
            n -= static_cast<std::size_t>(w);
        } else if (errno != EINTR && !(errno == EAGAIN && wait_for(fd, writable))) {
            // The stream meets the failure too, so that its error
            // indicator tells the caller, as after any lost write; errno
            // keeps the first reason.
            int first = errno;
            std::fwrite(s, 1, n, out);
            ok = std::fflush(out) == 0;
            if (!ok)
                errno = first;
            break;
        }
    }
    funlockfile(out);
    return ok;
}

// A reply line: its first line_max characters, without the newline and
// one CR just before it, as lines from a CRLF file end.
struct Line {
    char text[line_max + 2];  // room for a CR still to drop, and the NUL
    std::size_t len = 0;
};

// The next byte of in, or EOF at its end or when this read fails.  A read
// that a signal interrupts is tried again, and a non-blocking input with
// nothing to read yet is waited for; neither is an error of the input.
// The end is told by the end-of-file indicator, not by a failure that an
// earlier call left in the error indicator.
int next_byte(std::FILE* in)
{
    for (;;) {
        int c = getc_unlocked(in);
        if (c != EOF || std::feof(in) != 0 || (errno != EINTR && errno != EAGAIN))
            return c;
        if (errno == EAGAIN && !wait_for(fileno(in), readable))
            return EOF;  // the error indicator stays set, and errno says why
        std::clearerr(in);
    }
}

// Reads one line into line: given when there was a line, ended when the
// input ended before any character of it, failed when reading failed.
reply read_line(std::FILE* in, Line& line)
{
    flockfile(in);
    int c;
    while ((c = next_byte(in)) != EOF && c != '\n')
        if (line.len < sizeof line.text - 1)
            line.text[line.len++] = static_cast<char>(c);
    bool failed = c == EOF && std::feof(in) == 0;
    funlockfile(in);
    if (c == '\n' && line.len > 0 && line.text[line.len - 1] == '\r')
        line.len--;
    line.len = std::min(line.len, line_max);
    line.text[line.len] = '\0';
    if (failed)
        return reply::failed;
    return c == EOF && line.len == 0 ? reply::ended : reply::given;
}

// Reply scans, one per class; each returns how many characters its
// conversion took, 0 when it converted nothing.  A char is the first
// character of the line, as "%c" reads it.
std::size_t scan(const char* s, char& v)
{
    v = *s;
    return *s != '\0' ? 1 : 0;
}

// The blanks that scanf and strtod skip in the "C" locale.
constexpr const char* blanks = " \t\n\v\f\r";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the text at p goes on with the letters of word, in either case;
// moves p past those that do.
bool spelled(const char*& p, const char* word)
{
    for (; *word != '\0'; word++, p++)
        if (lower(*p) != *word)
            return false;
    return true;
}

// The length of the "nan", "inf" or "infinity" at p, in either case; 0
// for a word begun but not ended.
std::size_t word_at(const char* p)
{
    if (lower(*p) == 'n')
        return spelled(p, "nan") ? 3 : 0;
    if (!spelled(p, "inf"))
        return 0;
    if (lower(*p) != 'i')
        return 3;
    return spelled(p, "inity") ? 8 : 0;
}

// The length of the number at p as scanf takes it: digits with one point
// and an exponent, hexadecimal after "0x"; 0 for none, or "0x" alone.  It
// stops at the first character that cannot go on, whether or not a number
// ends there.
std::size_t number_at(const char* p)
{
    const char* q = p;
    bool hex = q[0] == '0' && lower(q[1]) == 'x';
    if (hex)
        q += 2;
    char exp = hex ? 'p' : 'e';
    bool digit = false;
    bool point = false;
    bool exponent = false;
    for (;; q++) {
        if (one_of(*q, "0123456789") || (hex && !exponent && one_of(*q, "abcdefABCDEF")))
            digit = true;
        else if (exponent && lower(q[-1]) == exp && (*q == '+' || *q == '-'))
            continue;
        else if (digit && !exponent && lower(*q) == exp)
            exponent = point = true;
        else if (!point && *q == '.')
            point = true;
        else
            break;
    }
    auto n = static_cast<std::size_t>(q - p);
    return n == (hex ? 2 : 0) ? 0 : n;
}

// How much of s glibc's scanf takes for "%f" or "%lf", blanks skipped: a
// sign, then a word or a number; 0 where the directive fails.
std::size_t scanned(const char* s)
{
    std::size_t sign = *s == '+' || *s == '-' ? 1 : 0;
    std::size_t n = one_of(lower(s[sign]), "ni") ? word_at(s + sign) : number_at(s + sign);
    return n == 0 ? 0 : sign + n;
}

// A floating-point reply as glibc's scanf reads it, whichever of the six
// conversion letters the spec has: what it takes, blanks and all, with
// the value that strtod gives for it, or strtof for a float, which round
// correctly (MinGW's scanf rounds long replies otherwise).  A reply beyond
// the float range reads as infinity or zero.
template <class F>
std::size_t scan_real(const char* s, F& v)
{
    std::size_t skipped = std::strspn(s, blanks);
    std::string text(s + skipped, scanned(s + skipped));
    char* end = nullptr;
    if constexpr (std::is_same_v<F, float>)
        v = to_float(text.c_str(), &end);
    else
        v = to_double(text.c_str(), &end);
    return end != text.c_str() ? skipped + text.size() : 0;
}

std::size_t scan(const char* s, float& v) { return scan_real(s, v); }
std::size_t scan(const char* s, double& v) { return scan_real(s, v); }

// An integer reply beyond its type's range is undefined for sscanf; this
// converts as glibc's "%hd" to "%lu" do, defined: with strtol or strtoul,
// then keeping the low-order bits at the width of T.  Only the blanks of
// the "C" locale are skipped, whatever the C library's isspace() says.
template <class T>
std::size_t scan(const char* s, T& v)
{
    const char* digits = s + std::strspn(s, blanks);
    char* end = nullptr;
    if constexpr (std::is_signed_v<T>)
        v = static_cast<T>(std::strtol(digits, &end, 10));
    else
        v = static_cast<T>(std::strtoul(digits, &end, 10));
    return end != digits ? static_cast<std::size_t>(end - s) : 0;
}

// The default truncated toward zero, keeping its low-order bits at the
// width of T as a two's-complement cast would.  Doubles beyond 2^64 are
// even multiples of 2^64 or not finite: their low-order bits are zero.
template <class T>
T truncated(double x)
{
    if (!std::isfinite(x))
        return 0;
    auto bits = static_cast<std::uint64_t>(std::fmod(std::trunc(std::fabs(x)), 0x1p64));
    if (x < 0)
        bits = 0 - bits;
    return static_cast<T>(bits);
}

// Overflow to infinity is IEEE 754's rule for a double beyond the float range.
static_assert(std::numeric_limits<float>::is_iec559);

// A prompt on its way: the text so far, and where it goes.
struct Prompt {
    std::FILE* in;
    std::FILE* out;
    std::string text;
    reply_line* line;  // where the caller wants the line, or nullptr
    bool writable;     // in the "C" locale
};

// Ends the prompt with its tail and writes it; false when it is lost.
bool write_prompt(Prompt& p, const char* units)
{
    if (*units != '\0')
        p.text.append(" ").append(units);
    p.text += "] ? ";
    return p.writable && put(p.out, p.text);
}

// The default of class t is shown as vpr shows it; open_prompt() has
// checked the spec.
template <class T>
reply ask(Prompt& p, void* target, std::int8_t t, const char* spec, T dflt, const char* units)
{
    T& v = *static_cast<T*>(target);
    append_shown(p.text, &dflt, t, spec);
    if (!write_prompt(p, units)) {
        v = dflt;
        return reply::failed;
    }
    Line line;
    reply r = read_line(p.in, line);
    T got{};
    // An empty line converts nothing in any class.
    std::size_t used = r == reply::given && line.len > 0 ? scan(line.text, got) : 0;
    if (r == reply::given && used == 0)
        r = reply::defaulted;
    v = r == reply::given ? got : dflt;
    if (p.line != nullptr) {
        std::memcpy(p.line->text, line.text, line.len + 1);
        p.line->length = line.len;
        p.line->used = used;
    }
    return r;
}

// A text reply replaces the text unless it is empty, and says whether it
// did.  A C text takes at most text_size - 1 characters up to the first
// NUL, a std::string the whole line.
bool store_text(char* target, const Line& line)
{
    std::size_t n = std::min(std::strlen(line.text), text_size - 1);
    if (n == 0)
        return false;
    std::memcpy(target, line.text, n);
    target[n] = '\0';
    return true;
}

bool store_text(std::string& target, const Line& line)
{
    if (line.len == 0)
        return false;
    target.assign(line.text, line.len);
    return true;
}

const char* c_str(const char* s) { return s; }
const char* c_str(const std::string& s) { return s.c_str(); }

// The current text is the default; the units are not shown.
template <class Text>
reply ask_text(Prompt& p, Text&& target)
{
    p.text += c_str(target);
    if (!write_prompt(p, ""))
        return reply::failed;
    Line line;
    reply r = read_line(p.in, line);
    if (r == reply::given && !store_text(target, line))
        r = reply::defaulted;
    return r;
}

// Opens a prompt with the label and " ["; returns the spec's class, or
// -1 after "VIN ERROR", written, when the spec is unusable, not the
// target's or one that vpr cannot show.
std::int8_t open_prompt(Prompt& p, const char* label, const char* spec, std::int8_t want)
{
    p.text.append(label).append(" [");
    std::int8_t t = detail::classify(spec);
    if (t < 0)
        p.text += "cf ERROR\n";
    if (agrees(t, want) && detail::showable(spec, t))
        return t;
    p.text += "VIN ERROR\n";
    if (p.writable)
        put(p.out, p.text);
    return -1;
}

}  // namespace

reply detail::enter(std::FILE* in, std::FILE* out, const char* label, void* target,
                    std::int8_t want, const char* spec, double dflt, const char* units,
                    reply_line* line) noexcept
{
    if (line != nullptr) {
        line->text[0] = '\0';
        line->length = line->used = 0;
    }
    if (!usable(in) || !usable(out))
        return reply::refused;
    CallSettings call;
    Prompt p{in, out, {}, line, call.ok()};
    std::int8_t t = open_prompt(p, label, spec, want);
    switch (t) {
    case c_char: return ask(p, target, t, spec, truncated<char>(dflt), units);
    case c_text: return ask_text(p, static_cast<char*>(target));
    case c_short: return ask(p, target, t, spec, truncated<short>(dflt), units);
    case c_ushort: return ask(p, target, t, spec, truncated<unsigned short>(dflt), units);
    case c_int: return ask(p, target, t, spec, truncated<int>(dflt), units);
    case c_uint: return ask(p, target, t, spec, truncated<unsigned>(dflt), units);
    case c_long: return ask(p, target, t, spec, truncated<long>(dflt), units);
    case c_ulong: return ask(p, target, t, spec, truncated<unsigned long>(dflt), units);
    case c_float: return ask(p, target, t, spec, static_cast<float>(dflt), units);
    case c_double: return ask(p, target, t, spec, dflt, units);
    default: return reply::refused;
    }
}

reply detail::enter(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                    const char* spec) noexcept
{
    if (!usable(in) || !usable(out))
        return reply::refused;
    CallSettings call;
    Prompt p{in, out, {}, nullptr, call.ok()};
    if (open_prompt(p, label, spec, c_text) != c_text)
        return reply::refused;
    return ask_text(p, target);
}

int detail::show(std::FILE* out, const char* label, const void* value, std::int8_t want,
                 const char* spec) noexcept
{
    if (!usable(out))
        return -1;
    CallSettings call;
    if (!call.ok())
        return -1;
    std::int8_t t = classify(spec);
    std::string text = t < 0 ? "cf ERROR\n" : "";
    std::size_t error_end = text.size();
    if (*label != '\0')
        text.append(label).append(" = ");
    std::size_t start = text.size();
    if (!agrees(t, want) || !showable(spec, t) || !append_shown(text, value, t, spec)) {
        text.resize(error_end);
        start = error_end;
        text += "vpr ERROR\n";
    }
    return put(out, text) ? static_cast<int>(text.size() - start) : -1;
}

std::int8_t cf(std::FILE* out, const char* spec) noexcept
{
    std::int8_t t = detail::classify(spec);
    if (t < 0 && usable(out))
        put(out, "cf ERROR\n");
    return t;
}

std::int8_t cf(const char* spec) noexcept { return cf(stdout, spec); }

int ndec(const void* value, const char* spec) noexcept
{
    CallSettings call;
    if (cf(stdout, spec) < 0)
        return 0;
    return call.ok() ? decimals(value, spec) : 10;  // no fewer are known
}

int vpr(std::FILE* out, const char* label, const void* value, const char* spec) noexcept
{
    return detail::show(out, label, value, detail::untyped, spec);
}

int vpr(const char* label, const void* value, const char* spec) noexcept
{
    return detail::show(stdout, label, value, detail::untyped, spec);
}

void vin(std::FILE* in, std::FILE* out, const char* label, void* target, const char* spec,
         double dflt, const char* units) noexcept
{
    detail::enter(in, out, label, target, detail::untyped, spec, dflt, units, nullptr);
}

void vin(const char* label, void* target, const char* spec, double dflt, const char* units) noexcept
{
    detail::enter(stdin, stdout, label, target, detail::untyped, spec, dflt, units, nullptr);
}

}  // namespace valio

// The C interface: the calls above under C names, the reply as C's enum.

static_assert(VALIO_REPLY_GIVEN == static_cast<int>(valio::reply::given) &&
              VALIO_REPLY_DEFAULTED == static_cast<int>(valio::reply::defaulted) &&
              VALIO_REPLY_ENDED == static_cast<int>(valio::reply::ended) &&
              VALIO_REPLY_FAILED == static_cast<int>(valio::reply::failed) &&
              VALIO_REPLY_REFUSED == static_cast<int>(valio::reply::refused));
static_assert(VALIO_C_DOUBLE == valio::c_double && VALIO_TEXT_SIZE == valio::text_size &&
              VALIO_LINE_MAX == valio::line_max);

int8_t valio_fcf(FILE* out, const char* spec) noexcept { return valio::cf(out, spec); }
int8_t valio_cf(const char* spec) noexcept { return valio::cf(stdout, spec); }
int valio_ndec(const void* value, const char* spec) noexcept { return valio::ndec(value, spec); }

int valio_fvpr(FILE* out, const char* label, const void* value, const char* spec) noexcept
{
    return valio::vpr(out, label, value, spec);
}

int valio_vpr(const char* label, const void* value, const char* spec) noexcept
{
    return valio::vpr(stdout, label, value, spec);
}

valio_reply valio_fvin(FILE* in, FILE* out, const char* label, void* target, const char* spec,
                       double dflt, const char* units) noexcept
{
    valio::reply r = valio::detail::enter(in, out, label, target, valio::detail::untyped, spec,
                                          dflt, units, nullptr);
    return static_cast<valio_reply>(r);
}

valio_reply valio_vin(const char* label, void* target, const char* spec, double dflt,
                      const char* units) noexcept
{
    return valio_fvin(stdin, stdout, label, target, spec, dflt, units);
}
