// The platform part for Windows (MinGW-w64); platform.h tells what it
// gives.
#ifndef VALIO_PLATFORM_WINDOWS_H
#define VALIO_PLATFORM_WINDOWS_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

namespace valio::platform {

// MinGW's printf and strtod follow the program's locale (localeconv()),
// and with msvcrt there is no locale of a thread's own to switch to.  So
// valio keeps the locale out of its conversions instead: nothing is
// switched, and other threads are never disturbed; print() and
// to_double() mend what the locale changes.
class CLocale {
public:
    // Whether the locale's conventions, whose decimal point to_double()
    // reads, are at hand.
    bool ok() const { return std::localeconv() != nullptr; }
};

// MinGW's fesetenv() sets the x87's environment alone, and leaves SSE's
// control and status register (MXCSR), in which x86 computes doubles, as
// it was: a caller's rounding and flush-to-zero would stay, and the flags
// that the call raises would be left to the caller.  So that register is
// saved, set to its default and restored here too.
class DefaultFloatingPoint {
public:
    DefaultFloatingPoint()
    {
        std::fegetenv(&env_);
        std::fesetenv(FE_DFL_ENV);
#if defined(__x86_64__) || defined(__i386__)
        csr_ = _mm_getcsr();
        _mm_setcsr(mxcsr_default);
#endif
    }
    ~DefaultFloatingPoint()
    {
        std::fesetenv(&env_);
#if defined(__x86_64__) || defined(__i386__)
        _mm_setcsr(csr_);
#endif
    }
    DefaultFloatingPoint(const DefaultFloatingPoint&) = delete;
    DefaultFloatingPoint& operator=(const DefaultFloatingPoint&) = delete;

private:
    std::fenv_t env_;
#if defined(__x86_64__) || defined(__i386__)
    static constexpr unsigned mxcsr_default = 0x1f80;  // all masked, to the nearest, no flush
    unsigned csr_;
#endif
};

// The point of a finite rendering, after its sign, "0x" and integer
// digit(s), back to '.' from whatever the locale made of it.
inline void mend_point(std::string& n, char conv)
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
inline const char* nan_sign(double x, std::string_view flags)
{
    if (std::signbit(x))
        return "-";
    if (flags.find('+') != std::string_view::npos)
        return "+";
    return flags.find(' ') != std::string_view::npos ? " " : "";
}

// A double's directive d as glibc prints it: MinGW's rendering without
// the width, its point mended and a NaN's sign put back, then padded to
// the width as printf pads.  MinGW writes a negative NaN without its
// sign.
inline std::string c_rendering(const detail::directive& d, double x)
{
    std::string format = "%";
    for (char c : d.flags)
        if (c == '+' || c == ' ' || c == '#')
            format += c;
    if (d.precision >= 0) {
        format += '.';
        format += std::to_string(d.precision);
    }
    format.append(d.mod);
    format += d.conv;
    std::string n;
    append_printed(n, format.c_str(), x);
    if (std::isnan(x))
        n.replace(0, n.find_first_not_of("+- "), nan_sign(x, d.flags));
    else if (std::isfinite(x))
        mend_point(n, d.conv);
    if (d.width < 0 || n.size() >= static_cast<std::size_t>(d.width))
        return n;
    std::size_t fill = static_cast<std::size_t>(d.width) - n.size();
    if (d.flags.find('-') != std::string_view::npos)
        n.append(fill, ' ');
    else if (d.flags.find('0') != std::string_view::npos && std::isfinite(x))
        n.insert(n.find_first_not_of("+- ") + (d.conv == 'a' || d.conv == 'A' ? 2 : 0), fill, '0');
    else
        n.insert(0, fill, ' ');
    return n;
}

// MinGW's printf writes the locale's decimal point, mended above, and,
// for the ' flag, its digit groups; in the "C" locale the flag adds
// nothing, so it is dropped.
template <class A>
bool print(std::string& text, const detail::directive& d, A a)
{
    if constexpr (std::is_same_v<A, double>) {
        text += c_rendering(d, a);
        return true;
    } else {
        std::string format = "%";
        std::remove_copy(d.flags.begin(), d.flags.end(), std::back_inserter(format), '\'');
        format += d.text.substr(d.flags.size());
        return append_printed(text, format.c_str(), a);
    }
}

inline int print_real(char* text, std::size_t size, char conv, int precision, double x)
{
    detail::directive d;
    d.precision = precision;
    d.conv = conv;
    return std::snprintf(text, size, "%s", c_rendering(d, x).c_str());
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

inline double to_double(const char* s, char** end) { return c_number<double>(s, end); }
inline float to_float(const char* s, char** end) { return c_number<float>(s, end); }

// msvcrt's fflush() of a stream open for update and last read leaves the
// file offset past what it read ahead, so such a stream is first set where
// it stands, as C asks of a caller between reading and writing.  The
// buffer cannot be reached: fflush() passes on what the caller left in it,
// and valio's text goes out at once.
template <class Write>
handed hand_over(std::FILE* out, std::string_view text, bool /*now*/, Write&& write)
{
    if ((out->_flag & _IOREAD) != 0 && (out->_flag & _IORW) != 0 &&
        std::fseek(out, 0, SEEK_CUR) != 0)
        return handed::lost;
    return std::fflush(out) == 0 && write(text) ? handed::written : handed::lost;
}

// The most that one _write() is given: its count is an unsigned int.
inline constexpr std::size_t largest_write = std::size_t{1} << 30;

// A write to a pipe whose reader has gone fails with EINVAL in msvcrt; it
// is the broken pipe that POSIX names EPIPE.
inline int write_some(int fd, const char* s, std::size_t n)
{
    int w = _write(fd, s, static_cast<unsigned>(std::min(n, largest_write)));
    DWORD why = GetLastError();
    if (w < 0 && errno == EINVAL && (why == ERROR_NO_DATA || why == ERROR_BROKEN_PIPE))
        errno = EPIPE;
    return w;
}

// Windows pipes have no poll(): the next try follows a short pause.
inline constexpr short readable = 0;
inline constexpr short writable = 0;

inline bool wait_for(int /*fd*/, short /*events*/)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// msvcrt's stream has no buffer until it is first used, unless it was
// made unbuffered, which leaves a pipe's start unknown: a position of 0
// tells it then, asked of the descriptor each time.
inline bool at_start(std::FILE* in)
{
    int saved = errno;
    __int64 at = _ftelli64(in);  // -1 without a position
    errno = saved;
    return at == 0 || (at < 0 && in->_base == nullptr);
}

inline void lock(std::FILE* f) { _lock_file(f); }
inline void unlock(std::FILE* f) { _unlock_file(f); }
inline int next_char(std::FILE* f) { return _getc_nolock(f); }

}  // namespace valio::platform

#endif
