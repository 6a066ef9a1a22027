// The roller radius dialogue, on any streams.
#ifndef ROLLER_RADIUS_ROLLER_H
#define ROLLER_RADIUS_ROLLER_H

#include <cstdio>

// Asks for d, m and g on out, reading the replies from in, and writes the
// radius of curvature on out, or on err why there is none or why in could
// not be read.  Returns the exit status: 0 with a radius, 1 without.
int roller_radius(std::FILE* in, std::FILE* out, std::FILE* err);

// Says on err that the program cannot do what ("read standard input"),
// and why: errno's text.
void report(std::FILE* err, const char* what);

#endif
