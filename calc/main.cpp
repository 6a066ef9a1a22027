// roller-radius: asks for the roller diameter, the measurement across the
// rollers and the gap, and prints the radius of curvature of the arc.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "roller.h"

namespace {

// A packet input hands each read one packet and drops what the read does
// not take: a pipe in packet mode, a datagram or sequenced-packet socket.
bool packet_pipe() { return (fcntl(STDIN_FILENO, F_GETFL) & O_DIRECT) != 0; }

bool datagram_socket()
{
    struct stat st{};
    int type = 0;
    socklen_t len = sizeof type;
    return fstat(STDIN_FILENO, &st) == 0 && S_ISSOCK(st.st_mode) &&
           getsockopt(STDIN_FILENO, SOL_SOCKET, SO_TYPE, &type, &len) == 0 &&
           type != SOCK_STREAM;
}

// Runs that share one standard input each take only their own lines, as
// the shell's read does.  A pipe or a terminal cannot be read back, so it
// is read a byte at a time and nothing past the last line read leaves it;
// a file is read ahead, and leave_stdin() sets its offset back.  A pipe in
// packet mode is read a packet at a time, in a buffer that holds the
// largest, so that no byte of it is dropped; a datagram may be larger than
// any buffer, so such a socket is refused.  False, errno saying why, when
// standard input cannot be read so.
bool share_stdin()
{
    static char packet[PIPE_BUF];
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        return true;
    if (datagram_socket()) {
        errno = ESOCKTNOSUPPORT;
        return false;
    }
    if (packet_pipe())
        return std::setvbuf(stdin, packet, _IOFBF, sizeof packet) == 0;
    return std::setvbuf(stdin, nullptr, _IONBF, 0) == 0;
}

// Leaves the offset of a file just after the last line read, as POSIX
// defines fflush() on a seekable input; a pipe is left as it is.
void leave_stdin()
{
    // cppcheck-suppress fflushOnInputStream
    std::fflush(stdin);
    std::fclose(stdin);
}

// Says on standard error that a stream failed, and why.
void report(const char* what)
{
    std::fprintf(stderr, "roller-radius: cannot %s: %s\n", what, std::strerror(errno));
}

}  // namespace

int main()
{
    if (!share_stdin()) {
        report("read standard input");
        return 1;
    }
    int status = roller_radius(stdin, stdout, stderr);
    leave_stdin();
    // Everything is written by now, and a loss was told where it happened.
    bool told = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 && !told) {
        report("write standard output");
        status = 1;
    }
    return status;
}
