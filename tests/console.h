// Streams for calling valio's routines in a test.
#ifndef VALIO_TESTS_CONSOLE_H
#define VALIO_TESTS_CONSOLE_H

#include <cstdio>
#include <cstdlib>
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

#endif
