// roller-radius: asks for the roller diameter, the measurement across the
// rollers and the gap, and prints the radius of curvature of the arc.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "roller.h"

namespace {

// Flushes and closes standard output; false, after saying why on standard
// error, when anything written to it was lost.
bool close_stdout()
{
    bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0)
        failed = true;
    if (failed)
        std::fprintf(stderr, "roller-radius: cannot write standard output%s%s\n",
                     errno != 0 ? ": " : "", errno != 0 ? std::strerror(errno) : "");
    return !failed;
}

}  // namespace

int main()
{
    int status = roller_radius(stdin, stdout, stderr);
    if (!close_stdout())
        status = 1;
    std::fclose(stdin);
    return status;
}
