/* The checked front of valio_c.h, as a C11 program uses it: the class of
 * what an address points to goes along, so that a spec that names another
 * type is refused when the call is made, and nothing is stored; a text
 * goes with its size.  Prints each case that does not hold and fails. */
#include <stdio.h>
#include <string.h>

#include "valio/valio_c.h"

static int failures = 0;

/* The bytes written to out, from its start. */
static const char* written(FILE* out)
{
    static char text[256];
    size_t n;
    fflush(out);
    rewind(out);
    n = fread(text, 1, sizeof text - 1, out);
    text[n] = '\0';
    rewind(out);
    return text;
}

/* A stream holding text, to read replies from. */
static FILE* input(const char* text)
{
    FILE* in = tmpfile();
    fputs(text, in);
    rewind(in);
    return in;
}

static void expect(int holds, const char* what)
{
    if (!holds) {
        printf("does not hold: %s\n", what);
        failures++;
    }
}

#define EXPECT(condition) expect((condition), #condition)

int main(void)
{
    FILE* out = tmpfile();
    FILE* in = input("2.5\nx\nx\n0123456789\n");
    int n = 7;
    double d = 0;
    char c = '?';
    struct {
        char text[8];
        char after[8];
    } t = {"abc", "guard"};

    /* an int with a double's spec: refused, nothing read or stored */
    EXPECT(valio_fin(in, out, "n", &n, "lf", 1, "") == VALIO_REPLY_REFUSED);
    EXPECT(n == 7);
    EXPECT(strcmp(written(out), "n [VIN ERROR\n") == 0);
    /* a double with a float's: refused */
    EXPECT(valio_fin(in, out, "d", &d, "f", 1, "") == VALIO_REPLY_REFUSED);
    /* each with its own */
    EXPECT(valio_fin(in, out, "d", &d, "lf", 1, "mm") == VALIO_REPLY_GIVEN);
    EXPECT(d == 2.5);
    EXPECT(valio_fin(in, out, "c", &c, "c", 'Y', "") == VALIO_REPLY_GIVEN);
    EXPECT(c == 'x');
    /* a char* is a char to valio_in: a text goes with its size */
    EXPECT(valio_fin(in, out, "t", t.text, "s", 0, "") == VALIO_REPLY_REFUSED);
    EXPECT(valio_fvin_text(in, out, "t", t.text, sizeof t.text, "s") == VALIO_REPLY_GIVEN);
    EXPECT(strcmp(t.text, "x") == 0);
    EXPECT(valio_fvin_text(in, out, "t", t.text, sizeof t.text, "s") == VALIO_REPLY_GIVEN);
    EXPECT(strcmp(t.text, "0123456") == 0);
    EXPECT(strcmp(t.after, "guard") == 0);

    /* shown: a refusal returns -1, what is shown its length */
    fclose(out);
    out = tmpfile();
    EXPECT(valio_fout(out, "n", &n, "lf") == -1);
    EXPECT(valio_fout(out, "d", &d, "lf\n") == 4);
    EXPECT(valio_fout(out, "t", t.text, "s\n") == 8);
    EXPECT(valio_fout(out, "c", &c, "c\n") == 2);
    EXPECT(valio_fout(out, "t", (const char*)t.text, "d") == -1);
    EXPECT(strcmp(written(out), "vpr ERROR\nd = 2.5\nt = 0123456\nc = x\nvpr ERROR\n") == 0);

    fclose(in);
    fclose(out);
    return failures == 0 ? 0 : 1;
}
