/* valio for C: show and read typed values on the console under printf-like
 * conversion specs ("lf", "hu", "%8.3e", ...).
 *
 * The routines of valio.h under a valio_ prefix, with the same bytes, the
 * same rules and the same replies; valio(3) tells them whole.  A value
 * travels as an untyped address together with the spec that names its
 * type, so spec and variable must agree: "d" describes an int, "lf" a
 * double, "hu" an unsigned short.  valio_cf() tells which type a spec
 * names.  Compiles as C99 and later, and as C++. */
#ifndef VALIO_VALIO_C_H
#define VALIO_VALIO_C_H

/* Written here rather than generated, so that the folder valio/ can be
 * copied into another project as it is; the build reads the project's
 * version from here. */
#define VALIO_VERSION_MAJOR 0
#define VALIO_VERSION_MINOR 2
#define VALIO_VERSION_PATCH 0

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* A shared libvalio is built with hidden visibility and exports what
 * VALIO_API marks, the library's interface for C and for C++; static or
 * copied in, valio needs no marking. */
#ifdef VALIO_SHARED_BUILD
#define VALIO_API __attribute__((visibility("default")))
#else
#define VALIO_API
#endif

#ifdef __cplusplus
#define VALIO_C_NOEXCEPT noexcept
extern "C" {
#else
#define VALIO_C_NOEXCEPT
#endif

/* A null label or units text is an empty one; a null spec, value, target
 * or stream is refused, errno EINVAL, and nothing is read or written:
 * valio_vpr() returns -1 and valio_vin() VALIO_REPLY_REFUSED. */

/* Conversion classes: the type of the variable that a spec describes.  A
 * negative class means the spec is unusable. */
enum {
    VALIO_C_CHAR = 0,   /* char */
    VALIO_C_TEXT = 1,   /* char[VALIO_TEXT_SIZE] */
    VALIO_C_SHORT = 2,  /* short */
    VALIO_C_USHORT = 3, /* unsigned short */
    VALIO_C_INT = 4,    /* int */
    VALIO_C_UINT = 5,   /* unsigned int */
    VALIO_C_LONG = 6,   /* long */
    VALIO_C_ULONG = 7,  /* unsigned long */
    VALIO_C_FLOAT = 8,  /* float */
    VALIO_C_DOUBLE = 9  /* double */
};

/* A text reply is cut to VALIO_TEXT_SIZE - 1 characters and a NUL; a reply
 * line keeps its first VALIO_LINE_MAX characters, and the rest of the line
 * is read and dropped. */
#define VALIO_TEXT_SIZE 40
#define VALIO_LINE_MAX 4096

/* What became of a reply. */
typedef enum valio_reply {
    VALIO_REPLY_GIVEN,     /* it converted (a text: a non-empty line) and was stored */
    VALIO_REPLY_DEFAULTED, /* empty or unconvertible: the default was stored, a text kept */
    VALIO_REPLY_ENDED,     /* the input ended before any character of the line; as defaulted */
    VALIO_REPLY_FAILED,    /* the prompt could not be written or the line not read, errno
                              says why; as defaulted */
    VALIO_REPLY_REFUSED    /* an unusable spec, one that valio_vpr() cannot show, or a
                              wide-oriented stream: nothing read or stored */
} valio_reply;

/* Classifies spec by the letters it contains.  When the class is negative,
 * first writes the line "cf ERROR". */
VALIO_API int8_t valio_cf(const char* spec) VALIO_C_NOEXCEPT;

/* The fewest decimals, 0 to 10, with which the float (class 8) or double
 * (class 9) at value prints with spec's conversion and reads back within
 * 1e-9; 0 for a spec of any other class. */
VALIO_API int valio_ndec(const void* value, const char* spec) VALIO_C_NOEXCEPT;

/* Writes "label = " (nothing when label is empty) and the value shown as
 * spec says, or "vpr ERROR" when spec cannot show a value of its class.
 * Returns the length of the value's text or of the error line, or -1 when
 * it could not be written (errno says why). */
VALIO_API int valio_vpr(const char* label, const void* value, const char* spec) VALIO_C_NOEXCEPT;

/* Prompts "label [default units] ? ", reads one line and stores the reply
 * into target, or the default when the reply does not convert.  A text
 * target (class 1) shows its own contents as the default, keeps them on an
 * empty reply and ignores dflt and units.  The end of input and a read
 * error count as an empty reply; after a read error the stream's error
 * indicator stays set and errno says why.  A line that a signal interrupts
 * is read on, and a non-blocking input is waited for.  Returns what became
 * of the reply. */
VALIO_API valio_reply valio_vin(const char* label, void* target, const char* spec, double dflt,
                                const char* units) VALIO_C_NOEXCEPT;

/* Writes out what waits in out's buffer as valio writes: a write that a
 * signal interrupts goes on, and an output that cannot take more yet is
 * waited for.  Returns 0, or EOF when part of it is lost (errno says why),
 * as fflush() does. */
VALIO_API int valio_fflush(FILE* out) VALIO_C_NOEXCEPT;

/* The same on explicit streams; the forms above use stdin and stdout. */
VALIO_API int8_t valio_fcf(FILE* out, const char* spec) VALIO_C_NOEXCEPT;
VALIO_API int valio_fvpr(FILE* out, const char* label, const void* value,
                         const char* spec) VALIO_C_NOEXCEPT;
VALIO_API valio_reply valio_fvin(FILE* in, FILE* out, const char* label, void* target,
                                 const char* spec, double dflt, const char* units) VALIO_C_NOEXCEPT;

/* A text of size bytes, a char array's: a reply is cut to size - 1
 * characters and a NUL, and the default shown is the text up to a NUL or
 * its size, whichever comes first.  Refused for a spec that is not a
 * text's, a null text or a size of 0. */
VALIO_API valio_reply valio_vin_text(const char* label, char* text, size_t size,
                                     const char* spec) VALIO_C_NOEXCEPT;
VALIO_API valio_reply valio_fvin_text(FILE* in, FILE* out, const char* label, char* text,
                                      size_t size, const char* spec) VALIO_C_NOEXCEPT;

/* What the checked front below calls, with the class of the variable that
 * the address points to (VALIO_C_CHARS: a char or a text): a spec that
 * names another class is refused, as "VIN ERROR" or "vpr ERROR", and
 * nothing is stored; valio_checked_fvpr() then returns -1 where
 * valio_fvpr() returns the length of the error line. */
#define VALIO_C_CHARS (-2)
VALIO_API valio_reply valio_checked_fvin(FILE* in, FILE* out, const char* label, void* target,
                                         int cls, const char* spec, double dflt,
                                         const char* units) VALIO_C_NOEXCEPT;
VALIO_API int valio_checked_fvpr(FILE* out, const char* label, const void* value, int cls,
                                 const char* spec) VALIO_C_NOEXCEPT;

#ifdef __cplusplus
}
#endif

/* The checked front, for C11 and later: valio_in(label, &x, spec, dflt,
 * units) and valio_out(label, &x, spec) pass the class of what the address
 * points to, so that a spec that names another type is refused when the
 * call is made, and an address of a type that valio does not take does not
 * compile.  A char* to valio_in is a char; a text goes to valio_vin_text()
 * with its size.  valio_out shows a char* as the spec says, a char or a
 * text, and returns -1 for a refused spec.  valio_fin and valio_fout take
 * explicit streams. */
#if !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L

#define VALIO_STORED_CLASS_(p)                                                                     \
    _Generic((p),                                                                                  \
        char*: VALIO_C_CHAR,                                                                       \
        short*: VALIO_C_SHORT,                                                                     \
        unsigned short*: VALIO_C_USHORT,                                                           \
        int*: VALIO_C_INT,                                                                         \
        unsigned*: VALIO_C_UINT,                                                                   \
        long*: VALIO_C_LONG,                                                                       \
        unsigned long*: VALIO_C_ULONG,                                                             \
        float*: VALIO_C_FLOAT,                                                                     \
        double*: VALIO_C_DOUBLE)

#define VALIO_SHOWN_CLASS_(p)                                                                      \
    _Generic((p),                                                                                  \
        char*: VALIO_C_CHARS,                                                                      \
        const char*: VALIO_C_CHARS,                                                                \
        short*: VALIO_C_SHORT,                                                                     \
        const short*: VALIO_C_SHORT,                                                               \
        unsigned short*: VALIO_C_USHORT,                                                           \
        const unsigned short*: VALIO_C_USHORT,                                                     \
        int*: VALIO_C_INT,                                                                         \
        const int*: VALIO_C_INT,                                                                   \
        unsigned*: VALIO_C_UINT,                                                                   \
        const unsigned*: VALIO_C_UINT,                                                             \
        long*: VALIO_C_LONG,                                                                       \
        const long*: VALIO_C_LONG,                                                                 \
        unsigned long*: VALIO_C_ULONG,                                                             \
        const unsigned long*: VALIO_C_ULONG,                                                       \
        float*: VALIO_C_FLOAT,                                                                     \
        const float*: VALIO_C_FLOAT,                                                               \
        double*: VALIO_C_DOUBLE,                                                                   \
        const double*: VALIO_C_DOUBLE)

#define valio_fin(in, out, label, p, spec, dflt, units)                                            \
    valio_checked_fvin((in), (out), (label), (p), VALIO_STORED_CLASS_(p), (spec), (dflt), (units))
#define valio_in(label, p, spec, dflt, units) valio_fin(stdin, stdout, label, p, spec, dflt, units)
#define valio_fout(out, label, p, spec)                                                            \
    valio_checked_fvpr((out), (label), (p), VALIO_SHOWN_CLASS_(p), (spec))
#define valio_out(label, p, spec) valio_fout(stdout, label, p, spec)

#endif

#endif
