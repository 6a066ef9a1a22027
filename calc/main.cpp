// roller-radius: asks for the roller diameter, the measurement across the
// rollers and the gap, and prints the radius of curvature of the arc.
#ifdef _WIN32  // the platform part, below
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#endif

#include <cerrno>
#include <cstdio>

#include "console_window.h"
#include "roller.h"
#include "valio/valio.h"

namespace {

// ---- Platform ------------------------------------------------------------
//
// The console window, kept open at the end where it is the program's own
// (console_window.h): what the console reports as the program starts, and
// the wait for Enter.
//
// Standard input as the dialogue reads it.  Runs that share one standard
// input each take only their own lines, as the shell's read does, and
// leave it just after the last line they read at every moment, so that a
// run that is stopped hands the next one the right lines.  A file is read
// ahead, and its offset set back after each line.  A pipe is read to the
// end of each line and not past it; a terminal a byte at a time.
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

// fflush() sets no offset back here; a seek to where the stream stands,
// just after the last line read, does, and drops what it read ahead.
void line_read(std::FILE* in)
{
    if (stdin_type() == FILE_TYPE_DISK)
        _fseeki64(in, 0, SEEK_CUR);
}

// A write to a pipe whose reader has gone fails there with EPIPE already,
// and valio writes each text at once.
void set_up_output() {}

ConsoleReport console_report()
{
    DWORD ids[2];
    DWORD mode = 0;
    return {GetConsoleProcessList(ids, 2),
            GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0,
            GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0};
}

// The run's exit status, which the window's close button, Ctrl-C and
// Ctrl-Break end the program with while it waits, as Enter does.
DWORD closing_status = 0;

BOOL WINAPI close_with_status(DWORD /*event*/)
{
    ExitProcess(closing_status);
    return TRUE;
}

// Asks on the console for Enter, after the result or the message, and
// waits for it.  Standard input and output are closed by now, so the
// console is opened anew.  What was typed ahead is dropped: only an Enter
// pressed once the request is shown closes the window.
void wait_for_enter(int status)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, share, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            0, nullptr);
    closing_status = static_cast<DWORD>(status);
    SetConsoleCtrlHandler(close_with_status, TRUE);
    const char request[] = "\r\nPress Enter to close this window.";
    char line[256];
    DWORD n = 0;
    bool asked = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
                 FlushConsoleInputBuffer(in) &&
                 WriteConsoleA(out, request, sizeof request - 1, &n, nullptr);
    while (asked && ReadConsoleA(in, line, sizeof line, &n, nullptr) && n > 0 &&
           std::memchr(line, '\n', n) == nullptr) {
    }
    for (HANDLE h : {in, out})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
}

#else  // POSIX

// A terminal's window is the user's own, and stays when the program ends.
ConsoleReport console_report() { return {0, false, false}; }
void wait_for_enter(int /*status*/) {}

// Packet input hands each read one packet and drops what the read does not
// take.  A datagram or sequenced-packet socket says so, and is refused: a
// datagram may be larger than any buffer.  Nothing tells a pipe in packet
// mode from another but a read that drops bytes, and the pipe reader below
// fails there, so that the dialogue ends as on any read error.  So a
// radius never comes from lost bytes.

bool datagram_socket()
{
    int type = 0;
    socklen_t len = sizeof type;
    return getsockopt(STDIN_FILENO, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type != SOCK_STREAM;
}

// Waits until standard input has something to read; false, errno saying
// why, when poll() fails.
bool wait_for_input()
{
    pollfd ready = {STDIN_FILENO, POLLIN, 0};
    return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

#ifdef __linux__

// A pipe on standard input is read to the end of each line and not past
// it, at about one read() a line: tee() copies what the pipe holds, without
// taking it, into a pipe of the reader's own, and from that copy the
// reader knows how far the line goes.  A read then takes the line, or the
// part of it that the pipe holds.  A pipe in packet mode drops the rest of
// a packet that a read does not take whole: where the copy showed more
// than the read took, the pipe must still hold the rest, and what the read
// took must be what the copy showed, which also tells of another reader
// that took bytes from the pipe meanwhile.
// Its pipe lives as long as the program.
class PipeReader {
public:
    PipeReader() : ok_(pipe2(copy_, O_CLOEXEC) == 0) {}

    bool ok() const { return ok_; }

    // Reads at most size bytes, up to the end of a line, into buf.
    ssize_t read(char* buf, std::size_t size)
    {
        if (seen_.empty() && !look())
            return ended_ ? 0 : -1;
        std::size_t line = seen_.find('\n');
        std::size_t take = std::min(size, line == std::string::npos ? seen_.size() : line + 1);
        ssize_t n = 0;
        while ((n = ::read(STDIN_FILENO, buf, take)) < 0)
            if (errno != EINTR && !(errno == EAGAIN && wait_for_input()))
                return -1;
        auto took = static_cast<std::size_t>(n);
        if (n == 0 || seen_.compare(0, took, buf, took) != 0 || !still_held(took)) {
            errno = EMSGSIZE;  // bytes that the copy showed are gone
            return -1;
        }
        seen_.erase(0, took);
        return n;
    }

private:
    // Whether the pipe still holds what the copy showed past the first
    // took bytes, which a read has just taken.
    bool still_held(std::size_t took) const
    {
        int held = 0;
        return took == seen_.size() || (ioctl(STDIN_FILENO, FIONREAD, &held) == 0 &&
                                        static_cast<std::size_t>(held) >= seen_.size() - took);
    }

    // Copies what the pipe holds into seen_, waiting until it holds
    // something; false at its end (ended_) or when that fails.  tee()
    // honours a pipe left non-blocking on some kernels and not on others,
    // so it never blocks here, and an empty pipe is waited for with poll().
    bool look()
    {
        ssize_t n = 0;
        while ((n = tee(STDIN_FILENO, copy_[1], pipe_size, SPLICE_F_NONBLOCK)) < 0)
            if (errno != EINTR && !(errno == EAGAIN && wait_for_input()))
                return false;
        ended_ = n == 0;
        if (ended_)
            return false;
        seen_.resize(static_cast<std::size_t>(n));
        for (std::size_t got = 0; got < seen_.size();) {
            ssize_t r = ::read(copy_[0], seen_.data() + got, seen_.size() - got);
            if (r < 0 && errno != EINTR)
                return false;
            got += r > 0 ? static_cast<std::size_t>(r) : 0;
        }
        return true;
    }

    static constexpr std::size_t pipe_size = 65536;  // Linux's pipe capacity, as it starts
    int copy_[2] = {-1, -1};
    bool ok_;
    bool ended_ = false;
    std::string seen_;  // bytes still in the pipe, as the copy showed them
};

ssize_t read_pipe(void* reader, char* buf, std::size_t size)
{
    return static_cast<PipeReader*>(reader)->read(buf, size);
}

// Standard input read through a PipeReader; nullptr, errno saying why,
// when it cannot be had.
std::FILE* pipe_stdin()
{
    static PipeReader reader;
    if (!reader.ok())
        return nullptr;
    return fopencookie(&reader, "r", {read_pipe, nullptr, nullptr, nullptr});
}

#else

// Elsewhere a pipe is read a byte at a time.
std::FILE* pipe_stdin()
{
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return stdin;
}

#endif

// Standard input, set up as above; nullptr, errno saying why, when it
// cannot be read so.
std::FILE* shared_stdin()
{
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        return stdin;
    struct stat st {};
    bool known = fstat(STDIN_FILENO, &st) == 0;
    if (known && S_ISSOCK(st.st_mode) && datagram_socket()) {
        errno = ESOCKTNOSUPPORT;
        return nullptr;
    }
    if (known && S_ISFIFO(st.st_mode))
        return pipe_stdin();
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return stdin;
}

// Sets the offset of a file back to just after the last line read, as
// POSIX defines fflush() on a seekable input; anything else is left as it
// is.
void line_read(std::FILE* in)
{
    // cppcheck-suppress fflushOnInputStream
    std::fflush(in);
}

// A reader of standard output that has gone is told as any lost output,
// not by the signal that would end the program without a word.  The
// output is line-buffered, so that each line, the result's too, is out
// as soon as it is written, as on a terminal.
void set_up_output()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

#endif
// ---- End of the platform part ----------------------------------------------

// The dialogue on the standard streams, and their close; the exit status.
int run()
{
    set_up_output();
    std::FILE* in = shared_stdin();
    if (in == nullptr) {
        report(stderr, "read standard input");
        return 1;
    }
    int status = roller_radius(in, stdout, stderr, line_read);
    std::fclose(in);
    // What stdout still holds goes out as valio writes; a loss that was
    // told where it happened is not told again.
    bool told = std::ferror(stdout) != 0;
    bool written = valio::flush(stdout) == 0;
    int why = errno;
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written && !told) {
        errno = why;
        report(stderr, "write standard output");
        status = 1;
    }
    return status;
}

}  // namespace

int main()
{
    // Asked before the streams are set up, and closed at the end.
    bool keep_open = keeps_window_open(console_report());
    int status = run();
    if (keep_open)
        wait_for_enter(status);
    return status;
}
