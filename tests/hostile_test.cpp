// valio's routines where the streams, the signals, the threads and the
// floating-point set-up of their caller work against them.
#include "valio/valio.h"

#ifndef _WIN32  // for the platform part and the tests that only POSIX systems can run
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__arm__))
#include <fpu_control.h>
#endif

#include <gtest/gtest.h>

#include "case_name.h"
#include "console.h"

namespace {

// Reads fd to its end, slowly: a little at a time, with pauses, so that
// the writer finds the pipe full again and again.
std::string read_slowly(int fd)
{
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n > 0)
            got.append(buf, static_cast<std::size_t>(n));
        usleep(50);
    }
    return got;
}

// ---- Platform ------------------------------------------------------------
//
// shrink() makes a pipe small; the rest is what only the tests that POSIX
// systems alone can run use: lines written and counted, streams without
// a descriptor (fopencookie), the counts of signals caught, and whether a
// thread sleeps.  Those tests skip themselves on Windows, saying why.
#ifdef _WIN32

void shrink(int) {}  // Windows pipes are as small as their maker asks

#else  // POSIX

void shrink(int pipe_fd) { fcntl(pipe_fd, F_SETPIPE_SZ, 4096); }

// The lines "n = <i>\n" that write_lines() writes.
std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "n = " + std::to_string(i) + "\n";
    return text;
}

// Writes lines(count) to out with vpr, one call a line; false when a
// call says it failed.  Shorts, which are not grouped.
bool write_lines(std::FILE* out, int count)
{
    bool ok = true;
    for (int i = 0; i < count; i++)
        ok &= valio::vpr(out, "n", static_cast<short>(i), "%hd\n") >= 0;
    return ok;
}

// A stream without a descriptor, written through stdio: each call's text
// reaches it at once, and a write that it refuses is told.
struct Sink {
    std::string got;
    bool refuse = false;
};

ssize_t sink_write(void* cookie, const char* buf, std::size_t size)
{
    auto* sink = static_cast<Sink*>(cookie);
    if (sink->refuse) {
        errno = EIO;
        return -1;
    }
    sink->got.append(buf, size);
    return static_cast<ssize_t>(size);
}

// The signals caught: timer alarms while writing, SIGUSR1 while reading.
std::atomic<int> alarms{0};
std::atomic<int> signals{0};

// A stream with no descriptor whose read says "not yet" a few times.
struct Reluctant {
    const char* text;
    int refusals;
};

ssize_t reluctant_read(void* cookie, char* buf, std::size_t size)
{
    auto* r = static_cast<Reluctant*>(cookie);
    if (r->refusals > 0) {
        r->refusals--;
        errno = EAGAIN;
        return -1;
    }
    std::size_t n = std::min(size, std::strlen(r->text));
    std::memcpy(buf, r->text, n);
    r->text += n;
    return static_cast<ssize_t>(n);
}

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

#endif

// The processor's flush-to-zero, which a program built with -ffast-math
// sets for the whole process at its start: its bits in the floating-point
// control register, and the register read and set.  SSE's MXCSR has
// flush-to-zero and denormals-are-zero; ARM's FPCR (aarch64) and FPSCR
// (32-bit ARM with a floating-point unit) have FZ, bit 24.  Where there is
// none (s390x, and i386 built for the x87), flush_to_zero is 0.
#if defined(__SSE2__)

constexpr unsigned flush_to_zero = 0x8040;
unsigned fp_control() { return _mm_getcsr(); }
void set_fp_control(unsigned csr) { _mm_setcsr(csr); }

#elif defined(__aarch64__)

constexpr unsigned flush_to_zero = 1u << 24;
unsigned fp_control()
{
    std::uint64_t fpcr = 0;  // a 64-bit register whose upper half is reserved
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return static_cast<unsigned>(fpcr);
}
void set_fp_control(unsigned fpcr)
{
    __asm__ volatile("msr fpcr, %0" : : "r"(std::uint64_t{fpcr}));
}

#elif defined(__GLIBC__) && defined(__arm__) && !defined(__SOFTFP__)

constexpr unsigned flush_to_zero = 1u << 24;
unsigned fp_control()
{
    fpu_control_t fpscr = 0;
    _FPU_GETCW(fpscr);
    return fpscr;
}
void set_fp_control(unsigned fpscr) { _FPU_SETCW(fpscr); }

#else

constexpr unsigned flush_to_zero = 0;
unsigned fp_control() { return 0; }
void set_fp_control(unsigned) {}

#endif
// ---- End of the platform part ----------------------------------------------

// A pipe whose write end is a stream, made small so that it fills soon.
struct SmallPipe {
    SmallPipe()
    {
        if (make_pipe(fd) != 0)
            std::abort();
        shrink(fd[1]);
        out = fdopen(fd[1], "wb");
    }
    ~SmallPipe() { close(fd[0]); }
    SmallPipe(const SmallPipe&) = delete;
    SmallPipe& operator=(const SmallPipe&) = delete;

    int fd[2];
    std::FILE* out;
};

// What the program left in the stream's buffer comes first.
TEST(Output, BufferedTextOfTheCallerKeepsItsPlace)
{
    SmallPipe p;
    std::fputs("first ", p.out);
    valio::vpr(p.out, "x", 2.5, "lf");
    std::fputs(" last", p.out);
    std::fclose(p.out);
    EXPECT_EQ(read_slowly(p.fd[0]), "first x = 2.5 last");
}

// A file open for update and last read: the text goes where the stream
// stands, as after fflush(), not where its reading ahead left the file.
TEST(Output, StreamLastReadWritesWhereItStands)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("12345\n", f);
    std::rewind(f);
    EXPECT_EQ(std::fgetc(f), '1');
    valio::vpr(f, "", std::string("ab"), "s");
    std::rewind(f);
    char got[16] = {};
    EXPECT_EQ(std::fread(got, 1, sizeof got - 1, f), 6u);
    EXPECT_STREQ(got, "1ab45\n");
    std::fclose(f);
}

// A fully buffered stream keeps valio's text until it is written out, and
// the loss shows there; a stream that is not, and a prompt, lose it at once.
TEST(Output, LostTextFailsWithTheReason)
{
    POSIX_ONLY("Windows has no /dev/full");
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(valio::vpr(full, "x", 2.5, "lf"), 3);
    errno = 0;
    EXPECT_EQ(valio::flush(full), EOF);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_NE(std::ferror(full), 0);  // as after any failed write

    Console con("2.5\n");
    double d = 9;
    errno = 0;
    EXPECT_EQ(valio::vin(con.in, full, "d", d, "lf", 0.25), valio::reply::failed);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(con.unread(), "2.5\n");  // a prompt not shown asks nothing
    std::fclose(full);

    std::FILE* unbuffered = std::fopen("/dev/full", "w");
    ASSERT_NE(unbuffered, nullptr);
    std::setvbuf(unbuffered, nullptr, _IONBF, 0);
    errno = 0;
    EXPECT_EQ(valio::vpr(unbuffered, "x", 2.5, "lf"), -1);
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(unbuffered);
}

// After each call, stdio's position is where valio's text ended, whatever
// the stream: ftell(), fgetpos() and the program's next write see it there.
struct Positioned {
    const char* name;
    const char* before;  // the file's bytes before the stream is opened
    const char* mode;
    int buffering;      // _IOFBF, _IOLBF or _IONBF
    bool rewound;       // rewind() before the call
    const char* after;  // the file's bytes at the end
};

class Position : public testing::TestWithParam<Positioned> {};

TEST_P(Position, IsWhereValiosTextEnded)
{
    const Positioned& c = GetParam();
    std::string path = temp_path("position");
    std::ofstream(path, std::ios::binary) << c.before;
    std::FILE* f = std::fopen(path.c_str(), c.mode);
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, c.buffering, BUFSIZ);
    if (c.rewound)
        std::rewind(f);
    // An appended text starts at the end, wherever a stream just opened
    // says it stands (msvcrt says 0).
    auto start = static_cast<long>(c.mode[0] == 'a' ? std::strlen(c.before) : 0);
    EXPECT_EQ(valio::vpr(f, "a", 1, "d\n"), 2);
    EXPECT_EQ(std::ftell(f), start + 6);
    std::fpos_t at{};
    EXPECT_EQ(std::fgetpos(f, &at), 0);
    EXPECT_EQ(std::fseek(f, 0, SEEK_CUR), 0);
    std::fputs("b = 2\n", f);
    EXPECT_EQ(std::ftell(f), start + 12);
    EXPECT_EQ(std::fsetpos(f, &at), 0);
    EXPECT_EQ(std::ftell(f), start + 6);
    std::fclose(f);
    std::ifstream back(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), c.after);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Position,
    testing::Values(Positioned{"WrittenAfterRewind", "old", "wb", _IOFBF, true, "a = 1\nb = 2\n"},
                    Positioned{"Appended", "old\n", "ab", _IOFBF, false, "old\na = 1\nb = 2\n"},
                    Positioned{"UpdatedWithAnEmptyBuffer", "0123456789abcdef", "r+b", _IOFBF, false,
                               "a = 1\nb = 2\ncdef"},
                    Positioned{"WrittenAndRead", "", "w+b", _IOFBF, true, "a = 1\nb = 2\n"},
                    Positioned{"LineBuffered", "old", "wb", _IOLBF, true, "a = 1\nb = 2\n"},
                    Positioned{"Unbuffered", "old\n", "ab", _IONBF, false, "old\na = 1\nb = 2\n"}),
    CaseName());

TEST(Output, StreamWithoutDescriptorGetsEachTextAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "msvcrt has no streams without a descriptor (fopencookie)";
#else
    Sink sink;
    std::FILE* out = fopencookie(&sink, "w", {nullptr, sink_write, nullptr, nullptr});
    Console con("2.5\n");
    double d = 0;
    EXPECT_EQ(valio::vin(con.in, out, "d", d, "lf", 0.25), valio::reply::given);
    EXPECT_EQ(sink.got, "d [0.25] ? ");
    EXPECT_EQ(valio::vpr(out, "d", d, "lf"), 3);
    EXPECT_EQ(sink.got, "d [0.25] ? d = 2.5");
    sink.refuse = true;
    errno = 0;
    EXPECT_EQ(valio::vpr(out, "d", d, "lf"), -1);
    EXPECT_EQ(errno, EIO);
    std::fclose(out);
#endif
}

// Output that cannot take more for a while is waited for, not dropped.

TEST(Output, NonBlockingPipeThatFillsLosesNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows pipes do not take O_NONBLOCK";
#else
    SmallPipe p;
    fcntl(p.fd[1], F_SETFL, fcntl(p.fd[1], F_GETFL) | O_NONBLOCK);
    std::string got;
    std::thread reader([&] { got = read_slowly(p.fd[0]); });
    std::fputs("header\n", p.out);  // the program's own text goes first
    EXPECT_TRUE(write_lines(p.out, 20000));
    EXPECT_EQ(valio::flush(p.out), 0);
    EXPECT_EQ(std::ferror(p.out), 0);
    std::fclose(p.out);
    reader.join();
    EXPECT_EQ(got, "header\n" + lines(20000));
#endif
}

TEST(Output, PromptOnAFullNonBlockingPipeIsWaitedFor)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows pipes do not take O_NONBLOCK";
#else
    SmallPipe p;
    fcntl(p.fd[1], F_SETFL, fcntl(p.fd[1], F_GETFL) | O_NONBLOCK);
    std::string filler(4096, 'x');  // fills the pipe
    ASSERT_EQ(write(p.fd[1], filler.data(), filler.size()), 4096);
    Console con("2.5\n");
    double d = 0;
    valio::reply r{};
    std::thread asker([&] { r = valio::vin(con.in, p.out, "d", d, "lf", 0.25); });
    usleep(20000);  // the call finds the pipe full, and waits
    std::string got;
    char buf[4096];
    for (ssize_t n; got.size() < filler.size() + 11 && (n = read(p.fd[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    asker.join();
    EXPECT_EQ(r, valio::reply::given);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(got, filler + "d [0.25] ? ");
    std::fclose(p.out);
#endif
}

// A slow reader, and a timer whose signal, caught without SA_RESTART,
// interrupts the writes that wait for it.
TEST(Output, WritesThatSignalsInterruptGoOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no signal that interrupts a write";
#else
    struct sigaction on_alarm = {};
    on_alarm.sa_handler = [](int) { alarms++; };
    struct sigaction before = {};
    sigaction(SIGALRM, &on_alarm, &before);
    SmallPipe p;
    std::string got;
    std::thread reader([&] {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);  // the writer takes them
        got = read_slowly(p.fd[0]);
    });
    itimerval every = {{0, 200}, {0, 200}};
    setitimer(ITIMER_REAL, &every, nullptr);
    std::fputs("header\n", p.out);  // the program's own text goes first
    EXPECT_TRUE(write_lines(p.out, 20000));
    EXPECT_EQ(valio::flush(p.out), 0);
    itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
    EXPECT_EQ(std::ferror(p.out), 0);
    std::fclose(p.out);
    reader.join();
    sigaction(SIGALRM, &before, nullptr);
    EXPECT_GT(alarms, 0);
    EXPECT_EQ(got, "header\n" + lines(20000));
#endif
}

// A text longer than the pipe holds goes out in parts, each write taking
// what the pipe has room for, and comes whole.
TEST(Output, TextLongerThanThePipeGoesOutInParts)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows pipes do not take O_NONBLOCK";
#else
    SmallPipe p;
    fcntl(p.fd[1], F_SETFL, fcntl(p.fd[1], F_GETFL) | O_NONBLOCK);
    std::string got;
    std::thread reader([&] { got = read_slowly(p.fd[0]); });
    std::string label(50000, 'x');
    EXPECT_EQ(valio::vpr(p.out, label.c_str(), short{1}, "hd\n"), 2);
    EXPECT_EQ(valio::flush(p.out), 0);
    std::fclose(p.out);
    reader.join();
    EXPECT_EQ(got, label + " = 1\n");
#endif
}

// A reader that leaves while lines wait in the buffer: the write that
// finds it gone fails with the reason, and what it read came in order.
TEST(Output, ReaderThatLeavesIsTold)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no SIGPIPE to set aside";
#else
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    sigaction(SIGPIPE, &ignore, &before);
    SmallPipe p;
    std::string got;
    std::thread reader([&] {
        char buf[512];
        for (ssize_t n; got.size() < 20000 && (n = read(p.fd[0], buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
        close(p.fd[0]);
    });
    bool told = false;
    for (int i = 0; i < 100000 && !told; i++)
        told = valio::vpr(p.out, "n", static_cast<short>(i), "%hd\n") < 0;
    if (!told)
        told = valio::flush(p.out) == EOF;
    int why = errno;
    reader.join();
    p.fd[0] = -1;  // closed by the reader
    EXPECT_TRUE(told);
    EXPECT_EQ(why, EPIPE);
    EXPECT_NE(std::ferror(p.out), 0);
    EXPECT_EQ(got, lines(100000).substr(0, got.size()));
    std::fclose(p.out);
    sigaction(SIGPIPE, &before, nullptr);
#endif
}

// What valio keeps in the buffer of standard output goes out as valio
// writes when the program ends, even on a pipe that must be waited for.
TEST(Output, StandardOutputKeptAtTheEndGoesOutWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork()";
#else
    SmallPipe p;
    std::fflush(stdout);  // so that the child does not write the test's text
    pid_t child = fork();
    if (child == 0) {
        dup2(p.fd[1], STDOUT_FILENO);
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        close(p.fd[0]);
        write_lines(stdout, 20000);
        std::exit(0);
    }
    std::fclose(p.out);
    std::string got = read_slowly(p.fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got, lines(20000));
#endif
}

// A terminal has each call's text when the call returns, with a newline
// or without one, though stdio keeps a line until its newline.
TEST(Output, TerminalHasEachTextWhenTheCallReturns)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no pseudo-terminals to read what a console shows";
#else
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    std::FILE* terminal = std::fopen(ptsname(master), "w");
    ASSERT_NE(terminal, nullptr);
    std::fputs("a ", terminal);  // the program's own, kept by stdio for now
    EXPECT_EQ(valio::vpr(terminal, "x", 1, "d"), 1);
    ASSERT_TRUE(readable(master, 1000));
    char got[16] = {};
    EXPECT_EQ(read(master, got, sizeof got - 1), 7);
    EXPECT_STREQ(got, "a x = 1");
    std::fclose(terminal);
    close(master);
#endif
}

// Threads that share an output each write their texts whole.
// Their labels are of lengths that make texts cross the ends of the
// stream's buffer here and there.
TEST(Output, ThreadsSharingAnOutputWriteWholeTexts)
{
    std::FILE* out = own_tmpfile();
    auto label = [](char mark) { return std::string(200 + 37 * (mark - 'w'), mark); };
    auto write = [&](char mark) {
        std::string l = label(mark);
        for (int i = 0; i < 5000; i++)
            valio::vpr(out, l.c_str(), 1234567, "d\n");
    };
    std::vector<std::thread> others;
    for (char mark : {'x', 'y', 'z'})
        others.emplace_back(write, mark);
    write('w');
    for (std::thread& t : others)
        t.join();
    std::rewind(out);
    char line[512];
    int count = 0;
    while (std::fgets(line, sizeof line, out) != nullptr) {
        std::string s = line;
        EXPECT_EQ(s, label(s[0]) + " = 1,234,567\n");
        count++;
    }
    EXPECT_EQ(count, 20000);
    std::fclose(out);
}

TEST(Output, ThreadsSharingAnOutputWriteWholePrompts)
{
    std::FILE* out = own_tmpfile();
    auto ask = [&](const char* label) {
        std::string replies;
        for (int i = 0; i < 2000; i++)
            replies += "1\n";
        Console con(replies);
        int n = 0;
        for (int i = 0; i < 2000; i++)
            valio::vin(con.in, out, label, n, "d", 1234567, "rpm");
    };
    std::thread other(ask, "Spindle speed of the first lathe");
    ask("Spindle speed of the second lathe");
    other.join();
    std::rewind(out);
    std::string all;
    for (int c; (c = std::getc(out)) != EOF;)
        all.push_back(static_cast<char>(c));
    std::string one = "Spindle speed of the first lathe [1,234,567 rpm] ? ";
    std::string two = "Spindle speed of the second lathe [1,234,567 rpm] ? ";
    std::size_t ones = 0, twos = 0;
    for (std::size_t at = 0; at < all.size();) {
        if (all.compare(at, one.size(), one) == 0) {
            at += one.size();
            ones++;
        } else if (all.compare(at, two.size(), two) == 0) {
            at += two.size();
            twos++;
        } else {
            ADD_FAILURE() << "a prompt cut at " << at << ": " << all.substr(at, 80);
            break;
        }
    }
    EXPECT_EQ(ones, 2000u);
    EXPECT_EQ(twos, 2000u);
    std::fclose(out);
}

// Streams that valio's byte input and output must not touch.
// A stream that has not been used yet, holding text.
std::FILE* unused_stream(const char* text)
{
    std::FILE* f = own_tmpfile();
    (void)!write(fileno(f), text, std::strlen(text));
    lseek(fileno(f), 0, SEEK_SET);
    return f;
}

TEST(Streams, WideOrientedAreRefused)
{
    POSIX_ONLY("msvcrt keeps no orientation of a stream, so none can be told wide");
    Console con;
    std::FILE* wide_in = unused_stream("2.5\n");
    ASSERT_GT(fwide(wide_in, 1), 0);
    double d = 9;
    errno = 0;
    EXPECT_EQ(valio::vin(wide_in, con.out, "d", d, "lf", 0.25), valio::reply::refused);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(con.written(), "");
    EXPECT_EQ(std::fgetwc(wide_in), L'2');  // nothing was read
    std::fclose(wide_in);

    std::FILE* wide_out = unused_stream("");
    ASSERT_GT(fwide(wide_out, 1), 0);
    errno = 0;
    EXPECT_EQ(valio::vpr(wide_out, "d", 2.5, "lf"), -1);
    EXPECT_EQ(errno, EINVAL);
    Console text("2.5\n");
    EXPECT_EQ(valio::vin(text.in, wide_out, "d", d, "lf", 0.25), valio::reply::refused);
    std::string part = "flange";
    errno = 0;
    EXPECT_EQ(valio::vin(text.in, wide_out, "Part", part, "s"), valio::reply::refused);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(part, "flange");
    EXPECT_EQ(text.unread(), "2.5\n");
    EXPECT_EQ(std::ftell(wide_out), 0);
    std::fclose(wide_out);
}

// Input

// A failure that an earlier call left in the error indicator is not this
// call's: the end of input stays the end, and a line stays a line.
TEST(Input, EarlierErrorOfTheStreamIsNotThisReadsFailure)
{
    struct {
        const char* text;
        valio::reply r;
        double stored;
    } cases[] = {{"", valio::reply::ended, 0.25}, {"2.5\n", valio::reply::given, 2.5}};
    for (const auto& c : cases) {
        std::FILE* file = own_tmpfile();
        std::fputs(c.text, file);
        std::fflush(file);
        int fd = dup(fileno(file));
        lseek(fd, 0, SEEK_SET);
        std::FILE* in = fdopen(fd, "r");
        ASSERT_EQ(std::fputc('x', in), EOF);  // a stream for reading only
        ASSERT_NE(std::ferror(in), 0);
        Console con;
        double d = 9;
        EXPECT_EQ(valio::vin(in, con.out, "d", d, "lf", 0.25), c.r) << c.text;
        EXPECT_EQ(d, c.stored);
        std::fclose(in);
        std::fclose(file);
    }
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

TEST(Input, StreamWithoutDescriptorThatIsNotReadyIsTriedAgain)
{
#ifdef _WIN32
    GTEST_SKIP() << "msvcrt has no streams without a descriptor (fopencookie)";
#else
    Reluctant r{"2.5\n", 3};
    std::FILE* in = fopencookie(&r, "r", {reluctant_read, nullptr, nullptr, nullptr});
    ASSERT_EQ(fileno(in), -1);
    Console con;
    double d = 0;
    EXPECT_EQ(valio::vin(in, con.out, "d", d, "lf", 0.25), valio::reply::given);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(r.refusals, 0);
    std::fclose(in);
#endif
}

// With no descriptor allowed, poll() fails on the non-blocking input that
// it should wait for; that is a read error, not a loop.  In a child, whose
// limits are its own; the alarm ends one that spins.
TEST(Input, FailingWaitIsAReadError)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork() and no limit on descriptors to fail poll()";
#else
    Pipes p;
    fcntl(p.input_fd(), F_SETFL, fcntl(p.input_fd(), F_GETFL) | O_NONBLOCK);
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        rlimit none = {0, 0};
        setrlimit(RLIMIT_NOFILE, &none);
        double d = 9;
        valio::reply r = valio::vin(p.in, p.out, "d", d, "lf", 0.25);
        _exit(r == valio::reply::failed && errno == EINVAL && d == 0.25 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the read did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// Threads that share one input each take whole lines.  The lines are
// long, so that reading one takes long enough for the other thread to
// cut in.
TEST(Input, ThreadsSharingAnInputEachTakeWholeLines)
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

TEST(Waiting, NonBlockingInputIsWaitedFor)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows pipes do not take O_NONBLOCK";
#else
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
#endif
}

TEST(Waiting, ReadThatASignalInterruptsGoesOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no signal that interrupts a read";
#else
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
#endif
}

// The floating-point set-up of the caller

// What vpr shows, and vin stores, in the default floating-point environment.
struct Seen {
    std::string shown;
    double read = 0;
    double tiny = 0;
    float read_float = 0;
};

// The values are made before any test sets up its floating point.
const std::vector<double> doubles = {1 - 1e-10, 1.0 / 3, 2.0 / 3, 0.1,         12345.678,
                                     -0.00047,  1e20,    1e-310,  DBL_MAX,     5e-324,
                                     DBL_MIN,   1e300,   -2.5,    999999.99999};
const std::vector<float> floats = {1 - 1e-7f, 1.0f / 3, 0.1f, 12345.678f, 1e-40f, FLT_MAX, 1e20f};

Seen seen()
{
    Console con("0.1\n2.675e-310\n0.3\n");
    for (double x : doubles)
        for (const char* spec : {"lf\n", "le\n", "lg\n", "%.0f\n", "%.3le\n", "%lg\n"})
            valio::vpr(con.out, spec, x, valio::runtime(spec));
    for (float x : floats)
        for (const char* spec : {"f\n", "e\n", "g\n"})
            valio::vpr(con.out, spec, x, valio::runtime(spec));
    Seen s;
    valio::vin(con.in, con.out, "x", s.read, "lf", 1.0 / 3);
    valio::vin(con.in, con.out, "t", s.tiny, "lf", 5e-324);
    valio::vin(con.in, con.out, "f", s.read_float, "f", 0.1);
    s.shown = con.written();
    return s;
}

struct Mode {
    const char* name;
    int mode;
};

class RoundingMode : public testing::TestWithParam<Mode> {};

TEST_P(RoundingMode, OfTheCallerChangesNothingAndIsKept)
{
    Seen nearest = seen();
    ASSERT_EQ(std::fesetround(GetParam().mode), 0);
    Seen s = seen();
    int after = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(after, GetParam().mode);
    EXPECT_EQ(s.shown, nearest.shown);
    EXPECT_EQ(s.read, nearest.read);
    EXPECT_EQ(s.tiny, nearest.tiny);
    EXPECT_EQ(s.read_float, nearest.read_float);
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundingMode,
                         testing::Values(Mode{"ToNearest", FE_TONEAREST},
                                         Mode{"Downward", FE_DOWNWARD}, Mode{"Upward", FE_UPWARD},
                                         Mode{"TowardZero", FE_TOWARDZERO}),
                         CaseName());

TEST(FloatingPoint, ExceptionFlagsOfTheCallerAreKept)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    seen();
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Flush-to-zero (with SSE's denormals-are-zero), as a program built with
// -ffast-math sets it for the whole process at its start.
TEST(FloatingPoint, FlushToZeroOfTheCallerChangesNothingAndIsKept)
{
    if (flush_to_zero == 0)
        GTEST_SKIP() << "the floating point that this test is built for (s390x, x87) has no "
                        "flush-to-zero mode";
    Seen normal = seen();
    unsigned control = fp_control();
    set_fp_control(control | flush_to_zero);
    Seen s = seen();
    unsigned after = fp_control();
    set_fp_control(control);
    EXPECT_EQ(after & flush_to_zero, flush_to_zero);
    EXPECT_EQ(s.shown, normal.shown);
    EXPECT_EQ(s.read, normal.read);
    EXPECT_EQ(s.tiny, normal.tiny);
}

#if defined(__x86_64__) && defined(__GLIBC__)
// The x87 rounding mode alone, as _FPU_SETCW sets it: the doubles are
// SSE's, but glibc's printf and strtod round by this one.
TEST(FloatingPoint, X87RoundingModeOfTheCallerChangesNothingAndIsKept)
{
    Seen nearest = seen();
    fpu_control_t cw = 0;
    _FPU_GETCW(cw);
    fpu_control_t upward = (cw & ~static_cast<fpu_control_t>(_FPU_RC_ZERO)) | _FPU_RC_UP;
    _FPU_SETCW(upward);
    Seen s = seen();
    fpu_control_t after = 0;
    _FPU_GETCW(after);
    _FPU_SETCW(cw);
    EXPECT_EQ(after, upward);
    EXPECT_EQ(s.shown, nearest.shown);
    EXPECT_EQ(s.read, nearest.read);
    EXPECT_EQ(s.tiny, nearest.tiny);
    EXPECT_EQ(s.read_float, nearest.read_float);
}
#endif

}  // namespace
