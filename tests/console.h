// Streams for calling valio's routines in a test.
#ifndef VALIO_TESTS_CONSOLE_H
#define VALIO_TESTS_CONSOLE_H

#ifdef _WIN32  // the platform part, below
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <poll.h>
#endif
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// ---- Platform ------------------------------------------------------------
//
// A pipe, a wait of at most some milliseconds for it to be readable, the
// device that swallows what is written, a temporary file, and the line
// end of a stream in text mode.  POSIX_ONLY(why) skips the rest of a test on Windows.
#ifdef _WIN32

#define POSIX_ONLY(why) GTEST_SKIP() << (why)

// Binary, and kept from the programs that a test starts, which inherit
// only the ends meant for them.
inline int make_pipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY | _O_NOINHERIT); }

// Windows pipes have no poll(), so the pipe is looked at every millisecond.
inline bool readable(int fd, int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        DWORD bytes = 0;
        if (!PeekNamedPipe(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), nullptr, 0, nullptr,
                           &bytes, nullptr) ||
            bytes > 0)
            return true;
        Sleep(1);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

constexpr const char* null_device = "NUL";

// A temporary file of the caller's own, removed when it is closed.
// Wine's tmpfile() names its files alike in every process and thread, and
// hands tests that run at once the same file; this one is named by the
// process and a count.
inline std::string temp_path(const char* name)
{
    static std::atomic<unsigned> count{0};
    return std::string(std::getenv("TEMP")) + "\\valio-test-" +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(count++) + "-" + name;
}

inline std::FILE* own_tmpfile()
{
    std::string path = temp_path("tmp");
    int fd = _open(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY,
                   _S_IREAD | _S_IWRITE);
    return fd < 0 ? nullptr : _fdopen(fd, "w+b");
}

// Standard output in text mode ends every line in CR LF.
inline std::string with_line_ends(const std::string& text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

#else  // POSIX

#define POSIX_ONLY(why) static_cast<void>(0)

inline int make_pipe(int fds[2]) { return pipe(fds); }

inline bool readable(int fd, int ms)
{
    pollfd ready = {fd, POLLIN, 0};
    return poll(&ready, 1, ms) > 0;
}

constexpr const char* null_device = "/dev/null";

inline std::FILE* own_tmpfile() { return std::tmpfile(); }

// A path for a temporary file of the caller's own, named by the process
// and a count.
inline std::string temp_path(const char* name)
{
    static std::atomic<unsigned> count{0};
    return "/tmp/valio-test-" + std::to_string(getpid()) + "-" + std::to_string(count++) + "-" +
           name;
}

inline std::string with_line_ends(const std::string& text) { return text; }

#endif
// ---- End of the platform part ----------------------------------------------

// The bytes of a stream that was written from its start.
inline std::string contents(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::getc(f)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fseek(f, 0, SEEK_END);  // so that it can be written on
    return text;
}

// An output stream captured in a temporary file and an input stream
// holding given bytes, with what is left of the input after a call.
// Both are binary, so that a byte written is a byte read.
class Console {
public:
    explicit Console(const std::string& input = "")
    {
        out = own_tmpfile();
        in = own_tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
    }
    ~Console()
    {
        std::fclose(out);
        std::fclose(in);
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    std::string written() { return contents(out); }

    std::string unread()
    {
        std::string rest;
        for (int c; (c = std::getc(in)) != EOF;)
            rest.push_back(static_cast<char>(c));
        return rest;
    }

    std::FILE* in;
    std::FILE* out;
};

// valio's streams on two pipes, with the test at their other ends: the
// test can wait for a prompt before it writes the reply, as a person does,
// while the call runs on a thread of its own.
class Pipes {
public:
    Pipes()
    {
        if (make_pipe(to_) != 0 || make_pipe(from_) != 0)
            std::abort();
        in = fdopen(to_[0], "rb");
        out = fdopen(from_[1], "wb");  // fully buffered, as on a pipe
    }
    ~Pipes()
    {
        std::fclose(in);
        std::fclose(out);
        for (int fd : {to_[1], from_[0]})
            if (fd >= 0)
                close(fd);
    }
    Pipes(const Pipes&) = delete;
    Pipes& operator=(const Pipes&) = delete;

    // Whether the next text.size() bytes written to out, waited for at most
    // five seconds, are text.
    bool shows(const std::string& text)
    {
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < text.size()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readable(from_[0], static_cast<int>(left.count())))
                return false;
            char c;
            if (read(from_[0], &c, 1) != 1)
                return false;
            got.push_back(c);
        }
        return got == text;
    }

    void reply(const std::string& s) { (void)!write(to_[1], s.data(), s.size()); }

    void end_input()
    {
        close(to_[1]);
        to_[1] = -1;
    }

    int input_fd() const { return to_[0]; }

    std::FILE* in;
    std::FILE* out;

private:
    int to_[2];
    int from_[2];
};

#endif
