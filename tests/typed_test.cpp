// The typed front: the variable itself, with a spec that must name its type.
#include "valio/valio.h"

#ifndef _WIN32  // for the platform part at the end
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "console.h"

namespace {

// The typed call writes, reads and stores what the untyped call does.
// The spec converts at the call site, so a literal there is checked at
// compile time against T.
template <class T>
void expect_as_untyped(valio::spec_for<T> spec, double dflt, const std::string& reply, T stored)
{
    Console typed(reply + "next\n");
    Console untyped(reply + "next\n");
    T a{};
    T b{};
    valio::vin(typed.in, typed.out, "v", a, spec, dflt, "mm");
    valio::vin(untyped.in, untyped.out, "v", &b, spec.c_str(), dflt, "mm");
    EXPECT_EQ(a, stored);
    EXPECT_EQ(b, stored);
    valio::vpr(typed.out, "v", a, spec);
    valio::vpr(untyped.out, "v", &b, spec.c_str());
    EXPECT_EQ(typed.written(), untyped.written());
    EXPECT_EQ(typed.unread(), "next\n");
}

TEST(Typed, EachTypeStoresAndShowsAsTheUntypedCall)
{
    expect_as_untyped<char>("c", 89, "x\n", 'x');
    expect_as_untyped<short>("hd", -300, "\n", -300);
    expect_as_untyped<unsigned short>("hu", 7, "65535\n", 65535);
    expect_as_untyped<int>("d", 1500.7, "\n", 1500);
    expect_as_untyped<unsigned>("u", 1, "4000000000\n", 4000000000u);
    constexpr long long_min = std::numeric_limits<long>::min();
    expect_as_untyped<long>("ld", static_cast<double>(long_min), "\n", long_min);
    constexpr unsigned long ulong_max = std::numeric_limits<unsigned long>::max();
    expect_as_untyped<unsigned long>("lu", 0, std::to_string(ulong_max) + "\n", ulong_max);
    expect_as_untyped<float>("e", 1500, "\n", 1500.0f);
    expect_as_untyped<double>("lf", 0.25, " 0.3\n", 0.3);
    expect_as_untyped<double>("%.3le", 0.25, "12345.678\n", 12345.678);
}

TEST(Typed, LiteralSpecsAtTheCallSite)
{
    Console con("10\n\n");
    double d = 0;
    int n = 0;
    valio::vin(con.in, con.out, "Diameter", d, "lf", 0.25);
    valio::vin(con.in, con.out, "Speed", n, "d", 1500, "rpm");
    valio::vpr(con.out, "R", 12345.0, "le\n");
    EXPECT_EQ(d, 10);
    EXPECT_EQ(n, 1500);
    EXPECT_EQ(con.written(), "Diameter [0.25] ? Speed [1,500 rpm] ? R = 12.345 E3\n");
}

TEST(Typed, TextTakesTheWholeReply)
{
    std::string reply(1000, 'a');
    Console con(reply + "\n\n");
    std::string name = "abc";
    valio::vin(con.in, con.out, "Name", name, "s", 0, "not shown");
    EXPECT_EQ(name, reply);
    valio::vin(con.in, con.out, "Name", name, "s", 0);
    EXPECT_EQ(name, reply);
    EXPECT_EQ(con.written(), "Name [abc] ? Name [" + reply + "] ? ");
}

TEST(Typed, TextShowsAsTheUntypedCall)
{
    Console typed;
    Console untyped;
    std::string s = "abc";
    valio::vpr(typed.out, "Name", s, "%5s|\n");
    valio::vpr(untyped.out, "Name", "abc", "%5s|\n");
    EXPECT_EQ(typed.written(), "Name =   abc|\n");
    EXPECT_EQ(typed.written(), untyped.written());
}

struct Mismatch {
    const char* name;
    const char* spec;
    const char* prompt;
    const char* shown;
};

class RuntimeMismatch : public testing::TestWithParam<Mismatch> {};

TEST_P(RuntimeMismatch, ReadsShowsAndStoresNothing)
{
    const Mismatch& m = GetParam();
    Console con("5\n");
    int n = 42;
    valio::vin(con.in, con.out, "n", n, valio::runtime(m.spec), 7, "");
    EXPECT_EQ(con.written(), m.prompt);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(con.unread(), "5\n");

    Console shown;
    valio::vpr(shown.out, "n", n, valio::runtime(m.spec));
    EXPECT_EQ(shown.written(), m.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, RuntimeMismatch,
    testing::Values(Mismatch{"DoubleSpec", "lf", "n [VIN ERROR\n", "vpr ERROR\n"},
                    Mismatch{"LongSpec", "ld", "n [VIN ERROR\n", "vpr ERROR\n"},
                    Mismatch{"UnusableSpec", "x", "n [cf ERROR\nVIN ERROR\n",
                             "cf ERROR\nvpr ERROR\n"}),
    CaseName());

TEST(Typed, RuntimeMismatchForText)
{
    Console con("xyz\n");
    std::string name = "abc";
    valio::vin(con.in, con.out, "Name", name, valio::runtime("d"), 0);
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(con.written(), "Name [VIN ERROR\n");
    EXPECT_EQ(con.unread(), "xyz\n");
}

TEST(Typed, RuntimeSpecThatMatches)
{
    Console con("2.5\n");
    const char* spec = "lf";
    double d = 0;
    valio::vin(con.in, con.out, "d", d, valio::runtime(spec), 1);
    EXPECT_EQ(d, 2.5);
}

TEST(Typed, PointersStillReachTheUntypedCalls)
{
    Console con("2.5\n");
    double d = 0;
    double* p = &d;
    valio::vin(con.in, con.out, "d", p, "lf", 0.25, "");
    valio::vpr(con.out, "d", p, "lf");
    char text[valio::text_size] = "abc";
    valio::vpr(con.out, " t", text, "s");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(con.written(), "d [0.25] ? d = 2.5 t = abc");
}

// What became of the reply

struct Outcome {
    const char* name;
    const char* input;  // the whole input; "" is its end
    valio::reply number;
    double stored;  // into a double whose default is 0.25
    valio::reply text;
    const char* kept;  // by a text that held "abc"

    friend void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }
};

class Reply : public testing::TestWithParam<Outcome> {};

TEST_P(Reply, IsToldAndStoredForNumbersAndTexts)
{
    const Outcome& o = GetParam();
    Console number(o.input);
    double d = 9;
    EXPECT_EQ(valio::vin(number.in, number.out, "d", d, "lf", 0.25), o.number);
    EXPECT_EQ(d, o.stored);

    Console text(o.input);
    std::string s = "abc";
    EXPECT_EQ(valio::vin(text.in, text.out, "s", s, "s", 0), o.text);
    EXPECT_EQ(s, o.kept);
}

using enum valio::reply;

INSTANTIATE_TEST_SUITE_P(
    Inputs, Reply,
    testing::Values(Outcome{"Converts", "2.5\n", given, 2.5, given, "2.5"},
                    Outcome{"LastLineWithoutNewline", "2.5", given, 2.5, given, "2.5"},
                    Outcome{"Empty", "\n", defaulted, 0.25, defaulted, "abc"},
                    Outcome{"CrLfIsEmpty", "\r\n", defaulted, 0.25, defaulted, "abc"},
                    Outcome{"CrBeforeNewlineDropped", "2.5\r\n", given, 2.5, given, "2.5"},
                    Outcome{"OnlyOneCrDropped", "\r\r\n", defaulted, 0.25, given, "\r"},
                    Outcome{"CrAtTheEndOfInputKept", "x\r", defaulted, 0.25, given, "x\r"},
                    Outcome{"DoesNotConvert", "abc\n", defaulted, 0.25, given, "abc"},
                    Outcome{"EndOfInput", "", ended, 0.25, ended, "abc"}),
    CaseName());

TEST(Reply, CharOfCrLfIsEmpty)
{
    Console con("\r\nx\r\n");
    char c = '?';
    EXPECT_EQ(valio::vin(con.in, con.out, "c", c, "c", 'N'), valio::reply::defaulted);
    EXPECT_EQ(c, 'N');
    EXPECT_EQ(valio::vin(con.in, con.out, "c", c, "c", 'N'), valio::reply::given);
    EXPECT_EQ(c, 'x');
}

// The line a reply came from, and how much of it the conversion took.
struct Used {
    const char* name;
    const char* spec;
    const char* input;
    valio::reply r;
    const char* line;
    std::size_t used;

    friend void PrintTo(const Used& u, std::ostream* os) { *os << u.name; }
};

class ReplyLine : public testing::TestWithParam<Used> {};

TEST_P(ReplyLine, TellsHowMuchOfTheLineWasUsed)
{
    const Used& u = GetParam();
    Console con(u.input);
    valio::reply_line line;
    auto run = [&](auto v) {
        return valio::vin(con.in, con.out, "v", v, valio::runtime(u.spec), 7, "", line);
    };
    valio::reply r{};
    switch (valio::cf(u.spec)) {
    case valio::c_char: r = run(char{}); break;
    case valio::c_int: r = run(0); break;
    case valio::c_ulong: r = run(0UL); break;
    case valio::c_float: r = run(0.0f); break;
    default: r = run(0.0); break;
    }
    EXPECT_EQ(r, u.r);
    EXPECT_EQ(std::string(line.text, line.length), u.line);
    EXPECT_EQ(line.text[line.length], '\0');
    EXPECT_EQ(line.used, u.used);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyLine,
    testing::Values(Used{"DecimalComma", "lf", "6,2348\n", valio::reply::given, "6,2348", 1},
                    Used{"BlanksAround", "lf", "  2.5  \n", valio::reply::given, "  2.5  ", 5},
                    Used{"IntPrefix", "d", "12abc\n", valio::reply::given, "12abc", 2},
                    Used{"UnsignedLong", "lu", "42\r\n", valio::reply::given, "42", 2},
                    Used{"FloatExponent", "f", "1e3x\n", valio::reply::given, "1e3x", 3},
                    Used{"CharIsOne", "c", "xy\n", valio::reply::given, "xy", 1},
                    Used{"Unconvertible", "lf", "abc\n", valio::reply::defaulted, "abc", 0},
                    Used{"Empty", "lf", "\n", valio::reply::defaulted, "", 0},
                    Used{"EndOfInput", "lf", "", valio::reply::ended, "", 0},
                    Used{"Refused", "%Lf", "2.5\n", valio::reply::refused, "", 0}),
    CaseName());

TEST(Reply, RefusedSpecReadsAndStoresNothing)
{
    Console con("5\n");
    int n = 42;
    std::string s = "abc";
    EXPECT_EQ(valio::vin(con.in, con.out, "n", n, valio::runtime("lf"), 7), valio::reply::refused);
    EXPECT_EQ(valio::vin(con.in, con.out, "n", n, valio::runtime("x"), 7), valio::reply::refused);
    EXPECT_EQ(valio::vin(con.in, con.out, "s", s, valio::runtime("d"), 0), valio::reply::refused);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(con.unread(), "5\n");
}

// Streams that cannot be read: each read fails at once.
struct Unreadable {
    const char* name;
    const char* path;
    const char* mode;
    int error;

    friend void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }
};

class ReadError : public testing::TestWithParam<Unreadable> {};

TEST_P(ReadError, FailsWithTheReasonAndStoresTheDefault)
{
    POSIX_ONLY("Windows opens no directory as a stream, and reads a write-only one as ended");
    std::FILE* in = std::fopen(GetParam().path, GetParam().mode);
    ASSERT_NE(in, nullptr);
    Console con;
    double d = 9;
    std::string s = "abc";
    errno = 0;
    EXPECT_EQ(valio::vin(in, con.out, "d", d, "lf", 0.25), valio::reply::failed);
    EXPECT_EQ(errno, GetParam().error);
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(valio::vin(in, con.out, "s", s, "s", 0), valio::reply::failed);
    EXPECT_EQ(s, "abc");
    EXPECT_NE(std::ferror(in), 0);  // the untyped vin leaves this to tell
    std::fclose(in);
}

INSTANTIATE_TEST_SUITE_P(Streams, ReadError,
                         testing::Values(Unreadable{"Directory", ".", "r", EISDIR},
                                         Unreadable{"WriteOnly", null_device, "w", EBADF}),
                         CaseName());

TEST(Reply, EndOfInputWhateverErrnoHeldBefore)
{
    for (int error : {EINTR, EAGAIN}) {
        Console con;
        double d = 9;
        errno = error;
        EXPECT_EQ(valio::vin(con.in, con.out, "d", d, "lf", 0.25), valio::reply::ended);
    }
}

// Threads that share one input each take whole lines.  The lines are
// long, so that reading one takes long enough for the other thread to
// cut in.
TEST(Reply, ThreadsSharingAnInputEachTakeWholeLines)
{
    constexpr int lines = 4000;
    auto line = [](int i) { return std::to_string(i) + std::string(400, 'x'); };
    std::string input;
    for (int i = 0; i < lines; i++)
        input += line(i) + "\n";
    Console con(input);
    std::vector<std::string> taken[2];
    auto take = [&](std::vector<std::string>& mine) {
        std::FILE* out = std::fopen(null_device, "w");
        std::string s;
        while (valio::vin(con.in, out, "s", s, "s", 0) == valio::reply::given)
            mine.push_back(s);
        std::fclose(out);
    };
    std::thread one(take, std::ref(taken[0]));
    take(taken[1]);
    one.join();
    std::vector<std::string> all = taken[0];
    all.insert(all.end(), taken[1].begin(), taken[1].end());
    std::vector<std::string> want;
    for (int i = 0; i < lines; i++)
        want.push_back(line(i));
    std::sort(all.begin(), all.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(all, want);
}

// The loop of the header's example: it ends at the end of input.
TEST(Reply, AnotherPartLoopEndsAtTheEndOfInput)
{
    Console con("Y\nY\n");
    int parts = 0;
    char more = 'N';
    while (valio::vin(con.in, con.out, "Another part (Y/N)", more, "c", 'Y') ==
               valio::reply::given &&
           more == 'Y')
        parts++;
    EXPECT_EQ(parts, 2);
}

// Replies that arrive while the call waits for them, on a pipe.

TEST(Waiting, TextPromptIsShownBeforeTheReplyIsAwaited)
{
    Pipes p;
    std::string name = "abc";
    valio::reply r{};
    std::thread asker([&] { r = valio::vin(p.in, p.out, "Name", name, "s", 0); });
    EXPECT_TRUE(p.shows("Name [abc] ? "));
    p.reply("shaft\n");
    asker.join();
    EXPECT_EQ(r, valio::reply::given);
    EXPECT_EQ(name, "shaft");
}

// ---- Platform: what only POSIX systems have --------------------------------
#ifdef _WIN32

TEST(Waiting, NonBlockingInputIsWaitedFor)
{
    GTEST_SKIP() << "Windows pipes do not take O_NONBLOCK";
}

TEST(Waiting, ReadThatASignalInterruptsGoesOn)
{
    GTEST_SKIP() << "Windows has no signal that interrupts a read";
}

#else  // POSIX

// Whether the thread tid sleeps, as it does when it waits for input;
// waits for it at most five seconds.
bool sleeps(pid_t tid)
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

TEST(Waiting, NonBlockingInputIsWaitedFor)
{
    Pipes p;
    fcntl(p.input_fd(), F_SETFL, fcntl(p.input_fd(), F_GETFL) | O_NONBLOCK);
    double d = 0;
    valio::reply r{};
    pid_t tid = 0;
    std::thread asker([&] {
        tid = gettid();
        r = valio::vin(p.in, p.out, "d", d, "lf", 0.25);
    });
    EXPECT_TRUE(p.shows("d [0.25] ? "));
    EXPECT_TRUE(sleeps(tid));  // it found nothing to read, and waits
    p.reply("2.5\n");
    asker.join();
    EXPECT_EQ(r, valio::reply::given);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(std::ferror(p.in), 0);  // nothing failed
}

std::atomic<int> signals{0};

TEST(Waiting, ReadThatASignalInterruptsGoesOn)
{
    struct sigaction on_signal = {};
    on_signal.sa_handler = [](int) { signals++; };  // and no SA_RESTART
    struct sigaction before = {};
    sigaction(SIGUSR1, &on_signal, &before);

    Pipes p;
    int n = 0;
    valio::reply r{};
    pid_t tid = 0;
    std::thread asker([&] {
        tid = gettid();
        r = valio::vin(p.in, p.out, "n", n, "d", 7);
    });
    EXPECT_TRUE(p.shows("n [7] ? "));
    // Interrupted before the reply and in its middle, neither loses it.
    for (const char* part : {"1", "2\n"}) {
        int before_signal = signals;
        if (!sleeps(tid))
            break;  // the call has returned
        pthread_kill(asker.native_handle(), SIGUSR1);
        while (signals == before_signal)
            usleep(1000);
        p.reply(part);
    }
    p.end_input();
    asker.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(r, valio::reply::given);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(std::ferror(p.in), 0);  // nothing failed
}

#endif
// ---- End of the platform part ----------------------------------------------

}  // namespace
