// The platform part of valio, inside the library: what POSIX systems and
// Windows (MinGW-w64) do differently, and only that.  valio.cpp alone
// includes it; the rest of the library is the same everywhere.
//
// Each implementation gives, in namespace valio::platform:
//
//  - CLocale and DefaultFloatingPoint, which CallSettings below holds for
//    the length of a call: the "C" locale's conventions for the C
//    library's conversions, and the default floating-point environment.
//  - print(text, directive, value): appends printf's text of one
//    directive for a value of a class's type, as in the "C" locale; false
//    when the conversion fails.  print_real() is printf's "%.*e", "%.*f"
//    or "%.*g" of a double into a buffer, for the numeric core.
//  - to_double() and to_float(): strtod and strtof as in the "C" locale.
//  - hand_over(stream, text, now, write): gives text to an output after
//    what the caller left in its buffer, with the stream locked, and tells
//    whether it was kept in the buffer, written, or lost (errno says why).
//    Where the C library's buffer can be reached (glibc), a fully buffered
//    stream keeps text there until it is full, unless it must be out now;
//    all that goes out goes through write(s), valio's writer, which says
//    whether it was all written.  A stream last read first has its file
//    offset set back to the next byte unread.
//  - write_some(fd, s, n): write(); a broken pipe fails with EPIPE.
//  - wait_for(fd, readable or writable): waits until a descriptor is ready;
//    false, errno saying why, when that cannot be waited for.
//  - lock(stream), unlock(stream) and next_char(stream): flockfile(),
//    funlockfile() and getc_unlocked().
//  - at_start(stream): whether an input stands at its very start, where a
//    byte-order mark may be: at position 0, or, without a position (a
//    pipe, a terminal), not yet read from, as far as the C library tells.
//
// The parts that every call runs are inline, since out of line they would
// cost a short call a good share of its instructions.
#ifndef VALIO_PLATFORM_H
#define VALIO_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "valio.h"

namespace valio::platform {

// What became of a text handed to an output.
enum class handed { lost, written, kept };

// Appends what snprintf prints to s, whatever its length: a first pass
// into a small buffer, a second into the string when that is too short.
template <class... A>
bool append_printed(std::string& s, const char* fmt, A... a)
{
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, fmt, a...);
    if (n < 0)
        return false;
    auto len = static_cast<std::size_t>(n);
    if (len < sizeof buf) {
        s.append(buf, len);
        return true;
    }
    std::size_t at = s.size();
    s.resize(at + len);
    std::snprintf(s.data() + at, len + 1, fmt, a...);
    return true;
}

}  // namespace valio::platform

#ifdef _WIN32
#include "platform_windows.h"
#else
#include "platform_posix.h"
#endif

namespace valio::platform {

// The settings of a call.  The display and reply rules are those of the
// "C" locale and of the default floating-point environment: '.' is the
// decimal point, printf adds no grouping of its own, and the arithmetic,
// printf and strtod round to the nearest and keep subnormals.  A caller's
// locale, its fesetround(), or the flush-to-zero that a program built
// with -ffast-math sets at its start, would change the digits.  So the
// floating-point environment is the default one for the call and the
// caller's again after it, exception flags included; how the locale is
// kept out of the conversions, CLocale tells.
class CallSettings {
public:
    // Whether the "C" locale's conventions are at hand; errno says why
    // when not.
    bool ok() const { return locale_.ok(); }

private:
    CLocale locale_;
    DefaultFloatingPoint floating_point_;
};

}  // namespace valio::platform

#endif
