// roller-radius: asks for the roller diameter, the measurement across the
// rollers and the gap, and prints the radius of curvature of the arc.
#ifdef _WIN32  // the platform part, below
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>

#include "roller.h"

namespace {

// ---- Platform ------------------------------------------------------------
//
// Standard input as the dialogue reads it.  Runs that share one standard
// input each take only their own lines, as the shell's read does.  A file
// is read ahead, and leave_stdin() sets its offset back.  A pipe or a
// terminal cannot be read back, so it is read a byte at a time and nothing
// past the last line read leaves it.
#ifdef _WIN32

// Files and pipes are read in binary mode, since in text mode a 0x1A byte
// would end them (the CR of a CR LF valio drops itself).  The console stays
// in text mode, where Ctrl-Z and Enter at the start of a line end the
// input, as Windows users expect.  A pipe in message mode keeps what a read
// does not take, so no bytes are lost to it.
DWORD stdin_type() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)); }

std::FILE* shared_stdin()
{
    DWORD type = stdin_type();
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE)
        _setmode(_fileno(stdin), _O_BINARY);
    if (type != FILE_TYPE_DISK)
        std::setvbuf(stdin, nullptr, _IONBF, 0);
    return stdin;
}

// fflush() sets no offset back here: the file's is set to the stream's
// own position, just after the last line read.
void leave_stdin(std::FILE* in)
{
    if (stdin_type() == FILE_TYPE_DISK) {
        __int64 at = _ftelli64(in);
        if (at >= 0)
            _lseeki64(_fileno(in), at, SEEK_SET);
    }
    std::fclose(in);
}

#else  // POSIX

// Packet input hands each read one packet and drops what the read does not
// take.  A datagram or sequenced-packet socket says so, and is refused: a
// datagram may be larger than any buffer.  Nothing tells a pipe in packet
// mode from another but a read that drops bytes: the pipe then holds fewer
// than it held less what was read, and that read fails, so that the
// dialogue ends there as on any read error.  So a radius never comes from
// lost bytes.

bool datagram_socket()
{
    struct stat st {};
    int type = 0;
    socklen_t len = sizeof type;
    return fstat(STDIN_FILENO, &st) == 0 && S_ISSOCK(st.st_mode) &&
           getsockopt(STDIN_FILENO, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type != SOCK_STREAM;
}

bool is_pipe()
{
    struct stat st {};
    return fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);
}

// Reads the pipe on standard input; a read that drops bytes fails.  A
// pipe left non-blocking is waited for here, since this stream has no
// descriptor for valio to wait on.
ssize_t read_pipe(void* /*cookie*/, char* buf, std::size_t size)
{
    for (;;) {
        int before = 0;
        int after = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &before) != 0)
            return -1;
        ssize_t n = read(STDIN_FILENO, buf, size);
        if (n < 0 && errno == EAGAIN) {
            pollfd ready = {STDIN_FILENO, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR)
                return -1;
            continue;
        }
        if (n > 0 && before > n && ioctl(STDIN_FILENO, FIONREAD, &after) == 0 &&
            after < before - n) {
            errno = EMSGSIZE;
            return -1;
        }
        return n;
    }
}

// Standard input, set up as above; nullptr, errno saying why, when it
// cannot be read so.
std::FILE* shared_stdin()
{
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        return stdin;
    if (datagram_socket()) {
        errno = ESOCKTNOSUPPORT;
        return nullptr;
    }
    std::FILE* in =
        is_pipe() ? fopencookie(nullptr, "r", {read_pipe, nullptr, nullptr, nullptr}) : stdin;
    if (in != nullptr)
        std::setvbuf(in, nullptr, _IONBF, 0);
    return in;
}

// Leaves the offset of a file just after the last line read, as POSIX
// defines fflush() on a seekable input; a pipe is left as it is.
void leave_stdin(std::FILE* in)
{
    // cppcheck-suppress fflushOnInputStream
    std::fflush(in);
    std::fclose(in);
}

#endif
// ---- End of the platform part ----------------------------------------------

}  // namespace

int main()
{
    std::FILE* in = shared_stdin();
    if (in == nullptr) {
        report(stderr, "read standard input");
        return 1;
    }
    int status = roller_radius(in, stdout, stderr);
    leave_stdin(in);
    // Everything is written by now, and a loss was told where it happened.
    bool told = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 && !told) {
        report(stderr, "write standard output");
        status = 1;
    }
    return status;
}
