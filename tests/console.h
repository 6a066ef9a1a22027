// Streams for calling valio's routines in a test.
#ifndef VALIO_TESTS_CONSOLE_H
#define VALIO_TESTS_CONSOLE_H

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// An output stream captured in memory and an input stream holding given
// bytes, with what is left of the input after a call.
class Console {
public:
    explicit Console(const std::string& input = "")
    {
        out = open_memstream(&buf_, &len_);
        in = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
    }
    ~Console()
    {
        std::fclose(out);
        std::free(buf_);
        std::fclose(in);
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    std::string written()
    {
        std::fflush(out);
        return {buf_, len_};
    }

    std::string unread()
    {
        std::string rest;
        for (int c; (c = std::getc(in)) != EOF;)
            rest.push_back(static_cast<char>(c));
        return rest;
    }

    std::FILE* in;
    std::FILE* out;

private:
    char* buf_ = nullptr;
    std::size_t len_ = 0;
};

// valio's streams on two pipes, with the test at their other ends: the
// test can wait for a prompt before it writes the reply, as a person does,
// while the call runs on a thread of its own.
class Pipes {
public:
    Pipes()
    {
        if (pipe(to_) != 0 || pipe(from_) != 0)
            std::abort();
        in = fdopen(to_[0], "r");
        out = fdopen(from_[1], "w");  // fully buffered, as on a pipe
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
            pollfd ready = {from_[0], POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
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

// Whether the thread tid sleeps, as it does when it waits for input;
// waits for it at most five seconds.
inline bool sleeps(pid_t tid)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
        std::string line;
        std::getline(stat, line);
        std::size_t state = line.rfind(") ");  // after the command name
        if (state != std::string::npos && line[state + 2] == 'S')
            return true;
        usleep(1000);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

#endif
