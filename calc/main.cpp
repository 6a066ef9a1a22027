// roller-radius: asks for the roller diameter, the measurement across the
// rollers and the gap, and prints the radius of curvature of the arc.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "roller.h"

namespace {

// Runs that share one standard input each take only their own lines, as
// the shell's read does.  A pipe or a terminal cannot be read back, so it
// is read a byte at a time and nothing past the last line read leaves it;
// a file is read ahead, and leave_stdin() sets its offset back.
void share_stdin()
{
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) < 0)
        std::setvbuf(stdin, nullptr, _IONBF, 0);
}

// Leaves the offset of a file just after the last line read, as POSIX
// defines fflush() on a seekable input; a pipe is left as it is.
void leave_stdin()
{
    // cppcheck-suppress fflushOnInputStream
    std::fflush(stdin);
    std::fclose(stdin);
}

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
    share_stdin();
    int status = roller_radius(stdin, stdout, stderr);
    leave_stdin();
    if (!close_stdout())
        status = 1;
    return status;
}
