// Console value display and entry: what cf, ndec, vpr and vin write, read
// and store, on top of the numeric core (decimals.h) and the platform part
// (platform.h).
//
// Renderings and formats are std::strings, kept whole whatever their
// length, since a cut number is a wrong number; a reply line is read into
// a fixed buffer, so that no input can make a call take more memory.
#include "valio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "decimals.h"
#include "platform.h"

namespace valio VALIO_API {  // exported from a shared libvalio, as valio_c.h says
namespace {

using detail::one_of;
using detail::spec_reading;
using detail::with_type;

// Classes and types

// The value at v, of type T: a text is its own address.
template <class T>
T value_at(const void* v)
{
    if constexpr (std::is_same_v<T, const char*>)
        return static_cast<const char*>(v);
    else
        return *static_cast<const T*>(v);
}

// f called with the value at v, read as class t's type.
template <class F>
decltype(auto) with_value(std::int8_t t, const void* v, F&& f)
{
    return with_type(t, [&](auto type) { return f(value_at<typename decltype(type)::type>(v)); });
}

// Whether a spec of class t fits a variable of class want.
bool agrees(std::int8_t t, std::int8_t want)
{
    if (want == detail::chars)
        return t == c_char || t == c_text;
    return t >= 0 && (want == detail::untyped || t == want);
}

// The display text

// Where in the call's text the number of a value shown is.  The literal
// text of a spec around its directive is copied around the number.
struct Number {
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
    char* begin = core::digits_before(std::end(digits), minus ? 0 - magnitude : magnitude);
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
template <class T>
bool append_plain(std::string& text, const detail::directive& d, T v)
{
    if (!d.flags.empty() || d.width >= 0 || d.precision >= 0)
        return false;
    if constexpr (std::is_same_v<T, const char*>) {
        if (d.conv != 's')
            return false;
        text += v;
        return true;
    } else if constexpr (std::is_same_v<T, char>) {
        return append_integer(text, d.conv, int{v});
    } else if constexpr (std::is_integral_v<T>) {
        return append_integer(text, d.conv, v);
    } else {
        return false;
    }
}

// The argument that printf is given for v: promoted, as a variadic
// argument is.
template <class T>
auto printf_argument(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return double{v};
    else if constexpr (std::is_integral_v<T> && sizeof(T) < sizeof(int))
        return static_cast<int>(v);
    else
        return v;
}

// Appends v as printf prints it with the spec's one directive, the literal
// text around it copied.  The directive's own text comes from
// append_plain() where it can, from printf where not.  A char 0 ends the
// text, as it ends any C text.  False when the print conversion fails.
template <class T>
bool render(std::string& text, Number& number, const spec_reading& s, T v)
{
    std::size_t start = text.size();
    append_literal(text, s.start, s.pct);
    number.begin = text.size();
    if (!append_plain(text, s.dir, v) && !platform::print(text, s.dir, printf_argument(v)))
        return false;
    number.end = text.size();
    append_literal(text, s.after, s.end);
    if constexpr (std::is_same_v<T, char>)
        text.resize(start + std::strlen(text.c_str() + start));
    return true;
}

// Appends the text of a bare spec of class 8 or 9: the value with the
// fewest decimals that show it, as the format '%.' + their number + the
// spec from its conversion character on prints it.  The width and
// precision of a bare spec are dropped; the conversion character and any
// text after it are kept, and that text has no '%'.
template <class F>
void render_fewest(std::string& text, Number& number, const spec_reading& s, F x)
{
    core::Rendering r;
    char* end = core::fewest(r, x, *s.conv).end;
    if (one_of(*s.conv, "EFG"))
        for (char* c = r; c != end; c++)
            if (*c >= 'a' && *c <= 'z')
                *c = static_cast<char>(*c - 'a' + 'A');
    number.begin = text.size();
    text.append(r, end);
    number.end = text.size();
    text.append(s.tail, s.end);
}

// Writes the text from start on again in engineering notation: the
// mantissa with the fewest decimals, a blank, 'E', the exponent and the
// spec's tail.  False, the text left as it is, for infinity and NaN,
// which have no exponent.
template <class F>
bool engineering(std::string& text, std::size_t start, const spec_reading& s, F x)
{
    core::Engineering e;
    if (!core::engineer(e, x))
        return false;
    text.resize(start);
    text.append(e.mantissa, e.end);
    text += " E";
    append_decimal(text, e.exponent);
    append_literal(text, s.tail, s.end);
    return true;
}

bool decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Commas between groups of three digits of the number, left of its anchor:
// its last '.', else just after its last digit.  The literal text around
// the number is left alone.
void group(std::string& text, Number number)
{
    std::string_view digits(text.data() + number.begin, number.end - number.begin);
    std::size_t anchor = digits.rfind('.');
    if (anchor == std::string_view::npos) {
        anchor = digits.size();
        while (anchor > 0 && !decimal_digit(digits[anchor - 1]))
            anchor--;
        if (anchor == 0)
            return;
    }
    for (auto p = static_cast<std::ptrdiff_t>(anchor) - 3; p > 0; p -= 3) {
        std::size_t at = number.begin + static_cast<std::size_t>(p);
        if (decimal_digit(text[at - 1]))
            text.insert(at, 1, ',');
    }
}

// Appends v as vpr shows it, for a spec that showable() accepts for v's
// class: rendered; a float or double written again in engineering
// notation when its text has an 'e' or 'E', in the number or in the
// spec's literal text; the number grouped when its class is and it is not
// in engineering notation; and a newline added when the spec has one and
// the text does not.  A bare 'e' spec gives every finite value an
// exponent, so there the plain rendering is not made.  False when the
// print conversion fails.
template <class T>
bool append_shown(std::string& text, const spec_reading& s, T v)
{
    std::size_t start = text.size();
    Number number;
    bool engineered = false;
    if constexpr (std::is_floating_point_v<T>) {
        if (s.bare && one_of(*s.conv, "eE") && std::isfinite(v)) {
            engineered = engineering(text, start, s, v);
        } else {
            if (s.bare)
                render_fewest(text, number, s, v);
            else if (!render(text, number, s, v))
                return false;
            if (s.literal_e ||
                detail::has_exponent_letter(text.data() + number.begin, text.data() + number.end))
                engineered = engineering(text, start, s, v);
        }
    } else if (!render(text, number, s, v)) {
        return false;
    }
    // A hexadecimal rendering stays as printf gives it: commas by the rule
    // of decimal digits would split its letters from its digits.
    if (detail::grouped(s.cls) && !engineered && !one_of(s.dir.conv, "xXaA"))
        group(text, number);
    if (s.newline && text.find('\n', start) == std::string::npos)
        text += '\n';
    return true;
}

// Writing and reading
//
// stdio gives up on a write that a signal interrupts, or that a
// non-blocking output cannot take yet, and drops the rest of its buffer.
// So valio writes to the stream's descriptor itself whatever leaves the
// buffer in its calls, the text that the program left there first, with
// the stream locked, so that threads sharing an output never mix their
// texts.  A fully buffered stream keeps valio's text in its buffer, as it
// keeps the program's, where the C library lets valio reach it (glibc).

// Whether valio's byte output and input may use a stream: not when it is
// wide-oriented, and errno then says EINVAL.
bool usable(std::FILE* stream)
{
    if (fwide(stream, 0) <= 0)
        return true;
    errno = EINVAL;
    return false;
}

// Writes text whole to out's descriptor fd; false, errno saying why, when
// part of it is lost.  A write that a signal interrupts goes on, and one
// that the descriptor cannot take yet waits for it.
bool write_whole(std::FILE* out, int fd, std::string_view text)
{
    const char* s = text.data();
    std::size_t n = text.size();
    while (n > 0) {
        auto w = platform::write_some(fd, s, n);
        if (w >= 0) {
            s += w;
            n -= static_cast<std::size_t>(w);
        } else if (errno != EINTR &&
                   !(errno == EAGAIN && platform::wait_for(fd, platform::writable))) {
            // The stream meets the failure too, so that its error
            // indicator tells the caller, as after any lost write; errno
            // keeps the first reason.
            int first = errno;
            bool handed = std::fwrite(s, 1, n, out) == n && std::fflush(out) == 0;
            if (!handed)
                errno = first;
            return handed;
        }
    }
    return true;
}

void flush_standard_streams();

// What valio keeps in the buffer of a standard output goes out with its
// writer when the program ends, before stdio flushes with its own; other
// streams the program flushes with valio::flush() or closes.
void flush_at_exit(const std::FILE* out)
{
    if (out != stdout && out != stderr)
        return;
    static const bool registered = std::atexit(flush_standard_streams) == 0;
    static_cast<void>(registered);
}

// Gives text to out as valio's calls write: kept in a fully buffered
// stream's buffer until the buffer is full, unless it must be out now, as
// a prompt must before its line is read; false, errno saying why, when
// part of it is lost.  A stream without a descriptor (a memory or cookie
// stream) gets each text through stdio at once.
bool put(std::FILE* out, std::string_view text, bool now)
{
    using platform::handed;
    platform::lock(out);
    int fd = fileno(out);
    handed h = handed::written;
    if (fd >= 0)
        h = platform::hand_over(out, text, now,
                                [&](std::string_view s) { return write_whole(out, fd, s); });
    else if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
        h = handed::lost;
    platform::unlock(out);
    if (h == handed::kept)
        flush_at_exit(out);
    return h != handed::lost;
}

// Writes out what waits in out's buffer as put() writes.
bool flush_buffer(std::FILE* out) { return put(out, {}, true); }

void flush_standard_streams()
{
    for (std::FILE* out : {stdout, stderr})
        if (fileno(out) >= 0)
            flush_buffer(out);
}

// A reply line: its first line_max characters, without the newline and
// one CR just before it, as lines from a CRLF file end.
struct Line {
    char text[line_max + 2];  // room for a CR still to drop, and the NUL
    std::size_t len = 0;
    bool cut = false;  // it was longer than line_max
};

// The next byte of in, or EOF at its end or when this read fails.  A read
// that a signal interrupts is tried again, and a non-blocking input with
// nothing to read yet is waited for; neither is an error of the input.
// The end is told by the end-of-file indicator, not by a failure that an
// earlier call left in the error indicator.
int next_byte(std::FILE* in)
{
    for (;;) {
        int c = platform::next_char(in);
        if (c != EOF || std::feof(in) != 0 || (errno != EINTR && errno != EAGAIN))
            return c;
        if (errno == EAGAIN && !platform::wait_for(fileno(in), platform::readable))
            return EOF;  // the error indicator stays set, and errno says why
        std::clearerr(in);
    }
}

// Whether the line begins with the byte-order mark bom.
bool begins_with(const Line& line, std::string_view bom)
{
    return line.len >= bom.size() && std::string_view(line.text, bom.size()) == bom;
}

// A byte-order mark at the very start of a stream: UTF-8's is dropped, as
// an editor drops it; UTF-16's and UTF-32's tell text that no reply of
// bytes can be read from, which fails with EILSEQ, the line kept as read.
bool unmarked(Line& line)
{
    using namespace std::string_view_literals;
    if (begins_with(line, "\xef\xbb\xbf"sv)) {
        line.len -= 3;
        std::memmove(line.text, line.text + 3, line.len + 1);
        return true;
    }
    if (begins_with(line, "\xff\xfe"sv) || begins_with(line, "\xfe\xff"sv) ||
        begins_with(line, "\0\0\xfe\xff"sv)) {
        errno = EILSEQ;
        return false;
    }
    return true;
}

// Reads one line into line: given when there was a line, ended when the
// input ended before any character of it, failed when reading failed.  A
// line longer than line_max is cut, and the rest of it read and dropped.
reply read_line(std::FILE* in, Line& line)
{
    platform::lock(in);
    bool start = platform::at_start(in);
    int c;
    int last = EOF;
    std::size_t length = 0;  // of the whole line, as far as it counts
    while ((c = next_byte(in)) != EOF && c != '\n') {
        if (line.len < sizeof line.text - 1)
            line.text[line.len++] = static_cast<char>(c);
        length = std::min(length + 1, line_max + 2);
        last = c;
    }
    bool failed = c == EOF && std::feof(in) == 0;
    platform::unlock(in);
    if (c == '\n' && last == '\r') {
        length--;
        if (line.len > 0 && line.text[line.len - 1] == '\r')
            line.len--;
    }
    line.cut = length > line_max;
    line.len = std::min(line.len, line_max);
    line.text[line.len] = '\0';
    if (failed || (start && !unmarked(line)))
        return reply::failed;
    return c == EOF && line.len == 0 ? reply::ended : reply::given;
}

// Reply scans, one per class: what each took of the reply, and whether
// the number it took lies beyond the range of the variable's type, which
// stores nothing.
struct Scanned {
    std::size_t used = 0;  // characters the conversion took, 0 when none
    bool out_of_range = false;
};

// A char is the first character of the line, as "%c" reads it.
Scanned scan(const char* s, char& v)
{
    v = *s;
    return {*s != '\0' ? 1U : 0U};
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
// correctly (MinGW's scanf rounds long replies otherwise).  A number
// beyond the type's range, which reads as an infinity, is out of range
// unless the reply spells one; one that underflows reads as the nearest
// value, 0 or a subnormal.
template <class F>
Scanned scan_real(const char* s, F& v)
{
    std::size_t skipped = std::strspn(s, blanks);
    std::string text(s + skipped, scanned(s + skipped));
    char* end = nullptr;
    if constexpr (std::is_same_v<F, float>)
        v = platform::to_float(text.c_str(), &end);
    else
        v = platform::to_double(text.c_str(), &end);
    if (end == text.c_str())
        return {};
    bool spelled_infinity = lower(text[text.find_first_not_of("+-")]) == 'i';
    return {skipped + text.size(), std::isinf(v) && !spelled_infinity};
}

Scanned scan(const char* s, float& v) { return scan_real(s, v); }
Scanned scan(const char* s, double& v) { return scan_real(s, v); }

// An integer reply as scanf's "%hd" to "%lu" take it: blanks, a sign, then
// decimal digits.  A number beyond the range of T, whose value sscanf
// leaves undefined, is out of range, as a negative one is for an unsigned
// T, "-0" apart; the same on every platform, whatever its long.  Only the
// blanks of the "C" locale are skipped, whatever the C library's isspace()
// says.
template <class T>
Scanned scan(const char* s, T& v)
{
    const char* p = s + std::strspn(s, blanks);
    bool minus = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    const char* digits = p;
    std::uint64_t magnitude = 0;
    bool beyond = false;  // even a 64-bit magnitude
    for (; *p >= '0' && *p <= '9'; p++) {
        auto d = static_cast<unsigned>(*p - '0');
        beyond = beyond || magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10;
        magnitude = magnitude * 10 + d;
    }
    if (p == digits)
        return {};
    auto largest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if constexpr (std::is_signed_v<T>)
        beyond = beyond || magnitude > largest + (minus ? 1 : 0);
    else
        beyond = beyond || magnitude > largest || (minus && magnitude != 0);
    if (!beyond)
        v = static_cast<T>(minus ? 0 - magnitude : magnitude);
    return {static_cast<std::size_t>(p - s), beyond};
}

// Overflow to infinity is IEEE 754's rule for a double beyond the float range.
static_assert(std::numeric_limits<float>::is_iec559);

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

// The default as a variable of type T holds it: an integer truncated, a
// float the nearest one.
template <class T>
T default_as(double dflt)
{
    if constexpr (std::is_integral_v<T>)
        return truncated<T>(dflt);
    else
        return static_cast<T>(dflt);
}

// The prompt

// A prompt on its way: the text so far, and where it goes.
struct Prompt {
    std::FILE* in;
    std::FILE* out;
    std::string text;
    reply_line* line;  // where the caller wants the line, or nullptr
    bool conventions;  // the "C" locale's conventions are at hand (CallSettings::ok)
};

// Ends the prompt with "VIN ERROR" and writes it, when it can be: its
// spec is unusable, not the target's, or one that vpr cannot show.
reply refuse(Prompt& prompt)
{
    prompt.text += "VIN ERROR\n";
    if (prompt.conventions)
        put(prompt.out, prompt.text, true);
    return reply::refused;
}

// Opens a prompt with the label and " ["; false after "VIN ERROR",
// written, when the spec cannot take the target.
bool open_prompt(Prompt& prompt, const char* label, const spec_reading& s, std::int8_t want)
{
    prompt.text.append(label).append(" [");
    if (s.cls < 0)
        prompt.text += "cf ERROR\n";
    if (agrees(s.cls, want) && detail::showable(s, s.cls))
        return true;
    refuse(prompt);
    return false;
}

// Ends the prompt with its tail and writes it; false when it is lost.
bool write_prompt(Prompt& prompt, const char* units)
{
    if (*units != '\0')
        prompt.text.append(" ").append(units);
    prompt.text += "] ? ";
    return prompt.conventions && put(prompt.out, prompt.text, true);
}

// Tells the caller the line that the reply came from, and how much of it
// the conversion took.
void give_line(const Prompt& prompt, const Line& line, Scanned scanned)
{
    if (prompt.line == nullptr)
        return;
    std::memcpy(prompt.line->text, line.text, line.len + 1);
    prompt.line->length = line.len;
    prompt.line->used = scanned.used;
    prompt.line->cut = line.cut;
    prompt.line->out_of_range = scanned.out_of_range;
}

// Asks for a number: the default shown as vpr shows it, then the reply
// read and stored, or the default.
template <class T>
reply ask(Prompt& prompt, T& target, T dflt, const spec_reading& s, const char* units)
{
    std::size_t opened = prompt.text.size();
    if (!append_shown(prompt.text, s, dflt)) {
        prompt.text.resize(opened);
        return refuse(prompt);
    }
    if (!write_prompt(prompt, units)) {
        target = dflt;
        return reply::failed;
    }
    Line line;
    reply r = read_line(prompt.in, line);
    T got{};
    // An empty line converts nothing in any class.
    Scanned took = r == reply::given && line.len > 0 ? scan(line.text, got) : Scanned{};
    if (r == reply::given && (took.used == 0 || took.out_of_range))
        r = reply::defaulted;
    target = r == reply::given ? got : dflt;
    give_line(prompt, line, took);
    return r;
}

// A C text: a char array of size bytes, text_size when the caller gives no
// size.  It shows at most its first size bytes, up to a NUL.
struct CText {
    char* text;
    std::size_t size;
};

// A text reply replaces the text unless it is empty, and says whether it
// did.  A C text takes at most size - 1 characters up to the first NUL, a
// std::string the whole line.
bool store_text(CText target, const Line& line)
{
    std::size_t n = std::min(std::strlen(line.text), target.size - 1);
    if (n == 0)
        return false;
    std::memcpy(target.text, line.text, n);
    // cppcheck-suppress unreadVariable  ; the caller's array, through the pointer
    target.text[n] = '\0';
    return true;
}

bool store_text(std::string& target, const Line& line)
{
    if (line.len == 0)
        return false;
    target.assign(line.text, line.len);
    return true;
}

std::string_view shown(CText t)
{
    const char* nul = static_cast<const char*>(std::memchr(t.text, '\0', t.size));
    return {t.text, nul != nullptr ? static_cast<std::size_t>(nul - t.text) : t.size};
}
std::string_view shown(const std::string& s) { return s; }

// Asks for a text: its current text is the default, and the units are
// not shown.
template <class Text>
reply ask_text(Prompt& prompt, Text&& target)
{
    prompt.text += shown(target);
    if (!write_prompt(prompt, ""))
        return reply::failed;
    Line line;
    reply r = read_line(prompt.in, line);
    if (r == reply::given && !store_text(target, line))
        r = reply::defaulted;
    return r;
}

// Writes the line "cf ERROR", when out can take it.
void report_unusable(std::FILE* out)
{
    if (usable(out))
        put(out, "cf ERROR\n", false);
}

// A null label or units text is an empty one.
const char* text_or_empty(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

reply detail::refuse_null() noexcept
{
    errno = EINVAL;
    return reply::refused;
}

reply detail::enter(std::FILE* in, std::FILE* out, const char* label, void* target,
                    std::int8_t want, const char* spec, double dflt, const char* units,
                    reply_line* line) noexcept
{
    if (line != nullptr) {
        line->text[0] = '\0';
        line->length = line->used = 0;
        line->cut = line->out_of_range = false;
    }
    if (in == nullptr || out == nullptr || target == nullptr || spec == nullptr)
        return refuse_null();
    if (!usable(in) || !usable(out))
        return reply::refused;
    platform::CallSettings call;
    Prompt prompt{in, out, {}, line, call.ok()};
    spec_reading s = read_spec(spec);
    if (!open_prompt(prompt, text_or_empty(label), s, want))
        return reply::refused;
    return with_type(s.cls, [&](auto type) {
        using T = typename decltype(type)::type;
        if constexpr (std::is_same_v<T, const char*>)
            return ask_text(prompt, CText{static_cast<char*>(target), text_size});
        else
            return ask(prompt, *static_cast<T*>(target), default_as<T>(dflt), s,
                       text_or_empty(units));
    });
}

namespace {

// Asks for the text of a typed target, a std::string or a C text of its
// size, whose streams and spec are not null.
template <class Text>
reply enter_text(std::FILE* in, std::FILE* out, const char* label, const char* spec, Text&& target)
{
    if (!usable(in) || !usable(out))
        return reply::refused;
    platform::CallSettings call;
    Prompt prompt{in, out, {}, nullptr, call.ok()};
    if (!open_prompt(prompt, text_or_empty(label), detail::read_spec(spec), c_text))
        return reply::refused;
    return ask_text(prompt, target);
}

}  // namespace

reply detail::enter(std::FILE* in, std::FILE* out, const char* label, std::string& target,
                    const char* spec) noexcept
{
    if (in == nullptr || out == nullptr || spec == nullptr)
        return refuse_null();
    return enter_text(in, out, label, spec, target);
}

reply detail::enter(std::FILE* in, std::FILE* out, const char* label, char* target,
                    std::size_t size, const char* spec) noexcept
{
    if (in == nullptr || out == nullptr || target == nullptr || spec == nullptr || size == 0)
        return refuse_null();
    return enter_text(in, out, label, spec, CText{target, size});
}

int detail::show(std::FILE* out, const char* label, const void* value, std::int8_t want,
                 const char* spec, bool typed) noexcept
{
    if (out == nullptr || value == nullptr || spec == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (!usable(out))
        return -1;
    platform::CallSettings call;
    if (!call.ok())
        return -1;
    spec_reading s = read_spec(spec);
    std::string text = s.cls < 0 ? "cf ERROR\n" : "";
    std::size_t error_end = text.size();
    label = text_or_empty(label);
    if (*label != '\0')
        text.append(label).append(" = ");
    std::size_t start = text.size();
    bool refused = !agrees(s.cls, want) || !showable(s, s.cls);
    if (refused || !with_value(s.cls, value, [&](auto v) { return append_shown(text, s, v); })) {
        text.resize(error_end);
        start = error_end;
        text += "vpr ERROR\n";
    }
    bool written = put(out, text, false);
    if (written && refused && typed)
        errno = EINVAL;
    return written && !(refused && typed) ? static_cast<int>(text.size() - start) : -1;
}

std::int8_t cf(std::FILE* out, const char* spec) noexcept
{
    std::int8_t t = spec != nullptr ? detail::read_spec(spec).cls : std::int8_t{-1};
    if (t < 0 && out != nullptr)
        report_unusable(out);
    return t;
}

std::int8_t cf(const char* spec) noexcept { return cf(stdout, spec); }

int ndec(const void* value, const char* spec) noexcept
{
    if (value == nullptr || spec == nullptr) {
        if (spec == nullptr)
            report_unusable(stdout);
        errno = EINVAL;
        return 0;
    }
    platform::CallSettings call;
    spec_reading s = detail::read_spec(spec);
    if (s.cls < 0)
        report_unusable(stdout);
    if (s.cls != c_float && s.cls != c_double)
        return 0;
    if (!call.ok())
        return core::no_fewer_known;
    core::Rendering text;
    return with_value(s.cls, value, [&](auto x) {
        if constexpr (std::is_floating_point_v<decltype(x)>)
            return core::fewest(text, x, *s.conv).n;
        else
            return 0;
    });
}

int flush(std::FILE* out) noexcept
{
    if (out == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (!usable(out))
        return EOF;
    return flush_buffer(out) ? 0 : EOF;
}

}  // namespace VALIO_API

// What the numeric core takes from the C library, as the platform part
// gives it.

int valio::core::c_print_real(char* text, std::size_t size, char conv, int precision, double x)
{
    return valio::platform::print_real(text, size, conv, precision, x);
}

double valio::core::c_read_real(const char* text, char** end)
{
    return valio::platform::to_double(text, end);
}

// The C interface: the calls above under C names, the reply as C's enum.

static_assert(VALIO_C_CHARS == valio::detail::chars);
static_assert(VALIO_REPLY_GIVEN == static_cast<int>(valio::reply::given) &&
              VALIO_REPLY_DEFAULTED == static_cast<int>(valio::reply::defaulted) &&
              VALIO_REPLY_ENDED == static_cast<int>(valio::reply::ended) &&
              VALIO_REPLY_FAILED == static_cast<int>(valio::reply::failed) &&
              VALIO_REPLY_REFUSED == static_cast<int>(valio::reply::refused));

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

int valio_fflush(FILE* out) noexcept { return valio::flush(out); }

valio_reply valio_fvin_text(FILE* in, FILE* out, const char* label, char* text, size_t size,
                            const char* spec) noexcept
{
    return static_cast<valio_reply>(valio::detail::enter(in, out, label, text, size, spec));
}

valio_reply valio_vin_text(const char* label, char* text, size_t size, const char* spec) noexcept
{
    return valio_fvin_text(stdin, stdout, label, text, size, spec);
}

valio_reply valio_checked_fvin(FILE* in, FILE* out, const char* label, void* target, int cls,
                               const char* spec, double dflt, const char* units) noexcept
{
    valio::reply r = valio::detail::enter(in, out, label, target, static_cast<std::int8_t>(cls),
                                          spec, dflt, units, nullptr);
    return static_cast<valio_reply>(r);
}

int valio_checked_fvpr(FILE* out, const char* label, const void* value, int cls,
                       const char* spec) noexcept
{
    return valio::detail::show(out, label, value, static_cast<std::int8_t>(cls), spec, true);
}
