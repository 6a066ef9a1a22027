// The platform part for POSIX systems; platform.h tells what it gives.
#ifndef VALIO_PLATFORM_POSIX_H
#define VALIO_PLATFORM_POSIX_H

#include <locale.h>
#include <poll.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif
#if defined(__x86_64__) && defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <cerrno>
#include <cfenv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace valio::platform {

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

// On x86-64 the doubles are computed by SSE, whose control and status
// register (MXCSR) holds the rounding mode, the flush-to-zero, the
// exceptions trapped and the flags; glibc's printf and strtod round by the
// x87 rounding mode, which fegetround() reads.  Where both are the default
// ones already, as they are in most programs, only the SSE flags are put
// back after the call, which costs far less than setting the whole
// environment and back.  Elsewhere the whole environment is set.
class DefaultFloatingPoint {
public:
    DefaultFloatingPoint()
    {
#if defined(__x86_64__) && defined(__SSE2__)
        csr_ = _mm_getcsr();
        switched_ = (csr_ & ~mxcsr_flags) != mxcsr_default || std::fegetround() != FE_TONEAREST;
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
    static constexpr unsigned mxcsr_flags = 0x3f;
    static constexpr unsigned mxcsr_default = 0x1f80;  // all masked, to the nearest, no flush
    unsigned csr_ = 0;
#endif
};

// The thread's locale is the "C" locale during a call, so the C library's
// conversions are used as they are.
template <class A>
bool print(std::string& text, const detail::directive& d, A a)
{
    std::string format = "%";
    format += d.text;
    return append_printed(text, format.c_str(), a);
}

inline int print_real(char* text, std::size_t size, char conv, int precision, double x)
{
    const char* format = conv == 'f' ? "%.*f" : conv == 'e' ? "%.*e" : "%.*g";
    return std::snprintf(text, size, format, precision, x);
}

inline double to_double(const char* s, char** end) { return std::strtod(s, end); }
inline float to_float(const char* s, char** end) { return std::strtof(s, end); }

#if defined(__GLIBC__)

// glibc's FILE has public fields for its buffer, as gnulib's stdio modules
// use them: [_IO_write_base, _IO_write_ptr) waits to be written, and the
// put area ends at _IO_write_end; __fpurge() empties it, and _offset, the
// file offset that stdio keeps, is -1 where it is not known, which makes
// ftell() and fseek() ask the descriptor.

// Sets the file offset of a stream last read back to the next byte
// unread, as fflush() does; false, errno saying why, when that fails.
inline bool done_reading(std::FILE* out) { return __freading(out) == 0 || std::fflush(out) == 0; }

// Whether out has a put area, which a fully buffered stream is given when
// it has none: its buffer, made where it has none yet (__overflow(EOF)
// writes nothing, as nothing is pending).  A line-buffered stream gets no
// buffer here, since it would keep nothing in it.
inline bool putting(std::FILE* out)
{
    return out->_IO_write_ptr != out->_IO_write_end ||
           (__flbf(out) == 0 && __overflow(out, EOF) != EOF);
}

// Whether text fits in the room left in out's buffer, and if so puts it
// there.  Only a fully buffered stream has room: glibc gives a
// line-buffered or unbuffered one none, so that each putc() overflows.
inline bool kept(std::FILE* out, std::string_view text)
{
    if (text.empty() ||
        out->_IO_write_end - out->_IO_write_ptr < static_cast<std::ptrdiff_t>(text.size()))
        return false;
    std::memcpy(out->_IO_write_ptr, text.data(), text.size());
    out->_IO_write_ptr += text.size();
    return true;
}

// What the caller left in out's buffer, taken out of it: the buffer is
// empty after, and stdio asks the descriptor where the file is.
inline std::string take_pending(std::FILE* out)
{
    std::string pending(out->_IO_write_base, __fpending(out));
    __fpurge(out);
    out->_offset = -1;
    return pending;
}

// A fully buffered stream keeps text in its buffer until it is full, and
// the buffer then goes out with valio's writer, as does all text of other
// streams, and text that must be out now; what the caller left in the
// buffer goes first.
template <class Write>
handed hand_over(std::FILE* out, std::string_view text, bool now, Write&& write)
{
    if (!done_reading(out))
        return handed::lost;
    if (!now && kept(out, text))
        return handed::kept;
    std::string pending = take_pending(out);
    if (!now && putting(out) && kept(out, text))
        return pending.empty() || write(pending) ? handed::kept : handed::lost;
    if (!pending.empty()) {
        pending += text;
        text = pending;
    }
    return write(text) ? handed::written : handed::lost;
}

#else

// Where the C library's buffer cannot be reached, fflush() passes on what
// the caller left in it, and valio's text goes out at once.
template <class Write>
handed hand_over(std::FILE* out, std::string_view text, bool /*now*/, Write&& write)
{
    return std::fflush(out) == 0 && write(text) ? handed::written : handed::lost;
}

#endif

inline ssize_t write_some(int fd, const char* s, std::size_t n) { return write(fd, s, n); }

inline constexpr short readable = POLLIN;
inline constexpr short writable = POLLOUT;

// A stream without a descriptor (fd < 0) has nothing to poll: its next try
// follows a short pause.
inline bool wait_for(int fd, short events)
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

// A glibc stream has no get area until it is first used, and after that
// it keeps its file offset where it knows it (_offset, -1 where not): a
// stream used before whose offset it does not know, a pipe's, is past its
// start, and only a fresh stream asks the descriptor, once.
inline bool at_start(std::FILE* in)
{
#if defined(__GLIBC__)
    if (in->_IO_read_base != nullptr && in->_offset < 0)
        return false;
#endif
    int saved = errno;
    off_t at = ftello(in);  // -1 without a position
    errno = saved;
    return at <= 0;
}

inline void lock(std::FILE* f) { flockfile(f); }
inline void unlock(std::FILE* f) { funlockfile(f); }
inline int next_char(std::FILE* f) { return getc_unlocked(f); }

}  // namespace valio::platform

#endif
