// The roller radius dialogue, on any streams.
#ifndef ROLLER_RADIUS_ROLLER_H
#define ROLLER_RADIUS_ROLLER_H

#include <cstdio>
#include <string>

// Asks for d, m and g on out, reading the replies from in, and writes the
// radius of curvature on out, or on err why there is none or why in could
// not be read.  Returns the exit status: 0 with a radius, 1 without.
// line_read, when given, is called after each reply line is read.
int roller_radius(std::FILE* in, std::FILE* out, std::FILE* err,
                  void (*line_read)(std::FILE* in) = nullptr);

// Says on err that the program cannot do what ("read standard input"),
// and why: errno's text.
void report(std::FILE* err, const char* what);

// Writes a message on err as valio writes: it waits for an output that
// cannot take more yet, as the prompts do.
void tell(std::FILE* err, const std::string& message);

#endif
