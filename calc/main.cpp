// roller-radius: asks for the roller diameter, the measurement across the
// rollers and the gap, and prints the radius of curvature of the arc.
#ifdef _WIN32  // the platform part, below
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "roller.h"

namespace {

// ---- Platform ------------------------------------------------------------
//
// Runs that share one standard input each take only their own lines, as
// the shell's read does.  A pipe or a terminal cannot be read back, so it
// is read a byte at a time and nothing past the last line read leaves it;
// a file is read ahead, and leave_stdin() sets its offset back.
#ifdef _WIN32

// Files and pipes are read in binary mode, since in text mode a 0x1A byte
// would end them (the CR of a CR LF valio drops itself).  The console stays
// in text mode, where Ctrl-Z and Enter at the start of a line end the
// input, as Windows users expect.
DWORD stdin_type() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)); }

void share_stdin()
{
    DWORD type = stdin_type();
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE)
        _setmode(_fileno(stdin), _O_BINARY);
    if (type != FILE_TYPE_DISK)
        std::setvbuf(stdin, nullptr, _IONBF, 0);
}

// fflush() sets no offset back here: the file's is set to the stream's
// own position, just after the last line read.
void leave_stdin()
{
    if (stdin_type() == FILE_TYPE_DISK) {
        __int64 at = _ftelli64(stdin);
        if (at >= 0)
            _lseeki64(_fileno(stdin), at, SEEK_SET);
    }
    std::fclose(stdin);
}

#else  // POSIX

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

#endif
// ---- End of the platform part ----------------------------------------------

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
