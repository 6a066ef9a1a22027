// The calculator as its users run it: the built binary behind pipes, each
// reply written only once its whole prompt has been read.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string prompt_d = "Diameter of rollers (d) [0.25] ? ";
const std::string prompt_m = "Measurement across rollers (m) [2] ? ";
const std::string prompt_g = "Gap (g) [0.1] ? ";

// How the program's standard streams differ from three pipes.
struct Setup {
    const char* stdout_path = nullptr;  // a file in place of the output pipe
    bool stdout_closed = false;
    int stdin_fd = -1;  // in place of the input pipe; the session closes it
    bool stdin_closed = false;
    bool stdin_nonblocking = false;
    std::size_t stdout_filled = 0;  // bytes already in a non-blocking output pipe
};

// roller-radius running behind pipes.  Every wait is bounded, so a
// program that never shows its prompt fails the test instead of hanging it.
class Session {
public:
    explicit Session(Setup setup = {})
    {
        signal(SIGPIPE, SIG_IGN);  // the program may leave before reading a reply
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
            ADD_FAILURE() << "pipe";
        if (setup.stdout_filled > 0) {
            fcntl(out[1], F_SETPIPE_SZ, setup.stdout_filled);
            std::string filler(setup.stdout_filled, 'x');
            if (write(out[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size()))
                ADD_FAILURE() << "filling the output pipe";
            fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(setup.stdin_fd >= 0 ? setup.stdin_fd : in[0], 0);
            if (setup.stdin_nonblocking)
                fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
            if (setup.stdout_path != nullptr)
                dup2(open(setup.stdout_path, O_WRONLY), 1);
            else
                dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                close(fd);
            if (setup.stdin_closed)
                close(0);
            if (setup.stdout_closed)
                close(1);
            execl(ROLLER_RADIUS, ROLLER_RADIUS, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        if (setup.stdin_fd >= 0)
            close(setup.stdin_fd);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }

    ~Session()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0)
                close(fd);
    }

    // Reads standard output until the next text.size() bytes have come and
    // checks that they are text.
    testing::AssertionResult expect(const std::string& text)
    {
        auto deadline = Clock::now() + 5s;
        while (out.size() < seen_ + text.size())
            if (!pump(deadline))
                return testing::AssertionFailure()
                       << "waited for \"" << text << "\", got \"" << out.substr(seen_) << '"';
        std::string got = out.substr(seen_, text.size());
        seen_ += text.size();
        if (got != text)
            return testing::AssertionFailure()
                   << "expected \"" << text << "\", got \"" << got << '"';
        return testing::AssertionSuccess();
    }

    void send(const std::string& s) { (void)!write(in_, s.data(), s.size()); }

    void close_input()
    {
        close(in_);
        in_ = -1;
    }

    // Stops reading standard output: what the program writes next is lost.
    void close_output()
    {
        close(out_);
        out_ = -1;
    }

    // Ends the input, collects the rest of both outputs and returns the exit
    // status (-1 when the program was killed or did not end).
    int finish()
    {
        if (in_ >= 0)
            close_input();
        auto deadline = Clock::now() + 5s;
        while (pump(deadline)) {
        }
        int status = 0;
        rusage usage{};
        wait4(pid_, &status, 0, &usage);
        peak_kb = usage.ru_maxrss;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid() const { return pid_; }

    // Waits until the program sleeps, which after its prompt it does only
    // when it waits for input.
    testing::AssertionResult waits_for_input() const { return comes_to('S', "wait"); }

    // Waits until the program has ended by itself, its input still open.
    testing::AssertionResult ends() const { return comes_to('Z', "end"); }

    // Standard output not yet matched by expect().
    std::string rest() const { return out.substr(seen_); }

    std::string out, err;
    long peak_kb = 0;  // the program's peak resident memory, once finished

private:
    // Waits at most five seconds for the program's state to be state.
    testing::AssertionResult comes_to(char state, const char* what) const
    {
        auto deadline = Clock::now() + 5s;
        std::string stat;
        do {
            std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
            std::getline(in, stat);
            std::size_t at = stat.rfind(") ");  // after the command name
            if (at != std::string::npos && stat[at + 2] == state)
                return testing::AssertionSuccess();
            usleep(1000);
        } while (Clock::now() < deadline);
        return testing::AssertionFailure() << "the program does not " << what << ": " << stat;
    }

    // Waits for output on either pipe; false at the end of both or the deadline.
    bool pump(Clock::time_point deadline)
    {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if ((out_ < 0 && err_ < 0) || left.count() <= 0 ||
            poll(fds, 2, static_cast<int>(left.count())) <= 0)
            return false;
        bool got_out = drain(fds[0], out_, out);
        bool got_err = drain(fds[1], err_, err);
        return got_out || got_err;
    }

    static bool drain(const pollfd& p, int& fd, std::string& to)
    {
        if (fd < 0 || p.revents == 0)
            return false;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            close(fd);
            fd = -1;
            return true;  // an end is news too: the other pipe may still talk
        }
        to.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::size_t seen_ = 0;
};

// A whole dialogue: the three replies, and how the program ends it.
struct Exchange {
    const char* name;
    const char* d;
    const char* m;
    const char* g;
    int status;
    std::string out;  // after the last prompt
    std::string err;
};

std::string radius(const char* r) { return std::string("\nRadius of curvature = ") + r + "\n"; }

std::string no_radius(const char* why)
{
    return std::string("roller-radius: no radius: ") + why + "\n";
}

class Dialogue : public testing::TestWithParam<Exchange> {};

TEST_P(Dialogue, AnswersEachPromptThenGivesTheRadiusOrSaysWhyNot)
{
    const Exchange& run = GetParam();
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send(std::string(run.d) + "\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send(std::string(run.m) + "\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.send(std::string(run.g) + "\n");
    EXPECT_EQ(s.finish(), run.status);
    EXPECT_EQ(s.rest(), run.out);
    EXPECT_EQ(s.err, run.err);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Dialogue,
    testing::Values(
        Exchange{"Defaults", "", "", "", 0, radius("2.5021"), ""},
        Exchange{"Measured", "10", "30", "2", 0, radius("5.2500"), ""},
        Exchange{"UnreadableKeepsDefault", "abc", "", "", 0, radius("2.5021"),
                 "roller-radius: note: read 'abc' as 0.25\n"},
        Exchange{"LeadingBlanksAndTrailingText", "  10", "30mm", "2 mm", 0, radius("5.2500"),
                 "roller-radius: note: read '30mm' as 30\n"
                 "roller-radius: note: read '2 mm' as 2\n"},
        // a reply not wholly used is told; blanks around it are not
        Exchange{"DecimalComma", "10", "50", "6,2348", 0, radius("47.0000"),
                 "roller-radius: note: read '6,2348' as 6\n"},
        Exchange{"ThreeValuesOnOneLine", "10 50 6.2348", "", "", 0, radius("0.7581"),
                 "roller-radius: note: read '10 50 6.2348' as 10\n"},
        Exchange{"BlanksAroundAndBlankReply", " 10 ", "30\t", "   ", 0, radius("5.0005"), ""},
        // a reply is told as text, whatever bytes it holds
        Exchange{"ControlBytesAreShownEscaped", "\x1b[2J5", "\\", "\x7f", 0, radius("2.5021"),
                 "roller-radius: note: read '\\x1b[2J5' as 0.25\n"
                 "roller-radius: note: read '\\x5c' as 2\n"
                 "roller-radius: note: read '\\x7f' as 0.1\n"},
        Exchange{"NegativeRadiusIsPrinted", "1", "1", "0.5", 0, radius("-0.2500"), ""},
        // computed in doubles everywhere, never in extended precision
        Exchange{"DoubleArithmetic", "1", "3", "0.9999999999999999", 0,
                 radius("4503599627370496.0000"), ""},
        Exchange{"DiameterEqualsGap", "0.5", "3", "0.5", 1, "",
                 no_radius("the roller diameter d equals the gap g")},
        Exchange{"NotANumber", "nan", "", "", 1, "",
                 no_radius("a measurement is not a finite number")},
        Exchange{"Infinite", "", "1e999", "", 1, "",
                 no_radius("a measurement is not a finite number")},
        Exchange{"Overflow", "1e300", "1e300", "", 1, "", no_radius("the calculation overflows")},
        Exchange{"OverflowInTheDivision", "1e-300", "1e10", "0", 1, "",
                 no_radius("the calculation overflows")}),
    CaseName());

TEST(Calculator, EndOfInputKeepsTheRemainingDefaults)
{
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send("1\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.close_input();
    ASSERT_TRUE(s.expect(prompt_g));
    EXPECT_EQ(s.finish(), 0);
    // d = 1, m = 2, g = 0.1: (0.16 + 0.25 - 0.25) / 1.8
    EXPECT_EQ(s.rest(), "\nRadius of curvature = 0.0889\n");
    EXPECT_EQ(s.err, "");  // the end of input draws no note
}

TEST(Calculator, LastLineWithoutNewlineIsAReply)
{
    Session s;
    s.send("10\n30\n2");
    s.close_input();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out, prompt_d + prompt_m + prompt_g + "\nRadius of curvature = 5.2500\n");
}

TEST(Calculator, LostOutputIsAFailure)
{
    Session full({.stdout_path = "/dev/full"});
    full.send("\n\n\n");
    EXPECT_EQ(full.finish(), 1);
    EXPECT_EQ(full.err, "roller-radius: cannot write standard output: No space left on device\n");

    Session closed({.stdout_closed = true});
    closed.send("\n\n\n");
    EXPECT_EQ(closed.finish(), 1);
    EXPECT_EQ(closed.err, "roller-radius: cannot write standard output: Bad file descriptor\n");
}

TEST(Calculator, OutputLostOnlyAtTheCloseIsAFailure)
{
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send("10\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("30\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.close_output();  // the result line waits in the buffer until the close
    s.send("2\n");
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.err, "roller-radius: cannot write standard output: Broken pipe\n");
}

// A prompt that is lost ends the dialogue there: nothing more is asked or
// read, and no result line follows.
TEST(Calculator, DialogueEndsAtTheFirstLostPrompt)
{
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.close_output();  // whoever read the output has gone
    s.send("10\n");
    EXPECT_TRUE(s.ends());
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.err, "roller-radius: cannot write standard output: Broken pipe\n");
}

// Hostile input: none of it may crash the program, hang it or make its
// exit status lie.

TEST(Hostile, MebibyteReplyIsReadWholeAsOneLine)
{
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send("10" + std::string(1 << 20, 'x') + "\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("30\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.send("2\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), "\nRadius of curvature = 5.2500\n");
}

TEST(Hostile, MebibyteNumberIsNoRadius)
{
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send(std::string(1 << 20, '9') + "\n");
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.out, prompt_d + prompt_m + prompt_g);
    EXPECT_EQ(s.err, "roller-radius: no radius: a measurement is not a finite number\n");
}

TEST(Hostile, NulBytesAndInvalidUtf8)
{
    using namespace std::string_literals;
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send("10\0\xff\xfe junk\n"s);  // the number before the NUL counts
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("\xff\xfe\xc0\xaf\n");  // no number: the default 2
    ASSERT_TRUE(s.expect(prompt_g));
    s.send("\0 2\n"s);  // empty up to its NUL: the default 0.1
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), "\nRadius of curvature = 0.7581\n");
}

// The input ends after the first replies of 10 and 30, as many as answered.
struct Ended {
    const char* name;
    int answered;
    const char* result;
};

class EndOfInput : public testing::TestWithParam<Ended> {};

TEST_P(EndOfInput, AtEachPromptKeepsTheRemainingDefaults)
{
    const std::string prompts[] = {prompt_d, prompt_m, prompt_g};
    const char* replies[] = {"10\n", "30\n"};
    int answered = GetParam().answered;
    Session s;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(s.expect(prompts[i]));
        if (i < answered)
            s.send(replies[i]);
        else if (i == answered)
            s.close_input();
    }
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), radius(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Prompts, EndOfInput,
                         testing::Values(Ended{"BeforeTheFirstReply", 0, "2.5021"},
                                         Ended{"AfterTheDiameter", 1, "0.7581"},
                                         Ended{"AfterTheMeasurement", 2, "5.0005"}),
                         CaseName());

TEST(Hostile, MillionBlanksBeforeANumberAreAllOfTheReplyKept)
{
    // Only the first 4096 characters of a line count, and they are blanks.
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send(std::string(1000000, ' ') + "10\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.send("\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), "\nRadius of curvature = 2.5021\n");
}

TEST(Hostile, RepliesWithCrlfLineEnds)
{
    Session s;
    s.send("10\r\n30\r\n2\r\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out, prompt_d + prompt_m + prompt_g + "\nRadius of curvature = 5.2500\n");
}

// A file holding the given bytes, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        int fd = mkstemp(path_);
        (void)!write(fd, bytes.data(), bytes.size());
        close(fd);
    }
    ~TempFile() { unlink(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* path() const { return path_; }
    int open_read() const { return open(path_, O_RDONLY); }

private:
    char path_[32] = "/tmp/roller-radius-XXXXXX";
};

// The peak memory of a run of three short replies from a file.
long short_run_peak_kb()
{
    TempFile replies("10\n30\n2\n");
    Session s({.stdin_fd = replies.open_read()});
    s.finish();
    return s.peak_kb;
}

constexpr long memory_slack_kb = 8 * 1024;

TEST(Hostile, FiftyMegabyteLineTakesNoMoreMemoryThanAShortOne)
{
    TempFile replies("10" + std::string(50 << 20, 'x') + "\n30\n2\n");
    Session s({.stdin_fd = replies.open_read()});
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), prompt_d + prompt_m + prompt_g + "\nRadius of curvature = 5.2500\n");
    EXPECT_LT(s.peak_kb, short_run_peak_kb() + memory_slack_kb);
}

// The high-water mark of a running process's resident memory, and how
// much it has read, from /proc.
long proc_field(pid_t pid, const char* file, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

TEST(Hostile, EndlessLineTakesNoMoreMemoryThanAShortOne)
{
    Session s({.stdin_fd = open("/dev/zero", O_RDONLY)});
    ASSERT_TRUE(s.expect(prompt_d));
    auto deadline = Clock::now() + 20s;
    long read = 0;
    while ((read = proc_field(s.pid(), "io", "rchar:")) < (256L << 20) && Clock::now() < deadline)
        usleep(10000);
    long peak = proc_field(s.pid(), "status", "VmHWM:");
    EXPECT_GE(read, 256L << 20) << "the program did not go on reading";
    EXPECT_LT(peak, short_run_peak_kb() + memory_slack_kb);
}

// Something in place of standard input that cannot be read, and the end
// whose closing breaks it (-1 when it is broken from the start).
struct Unreadable {
    int in;
    int hang_up = -1;
};

Unreadable directory() { return {open(".", O_RDONLY | O_DIRECTORY)}; }

Unreadable write_only() { return {open("/dev/null", O_WRONLY)}; }

// A terminal whose other side goes away, as when a session hangs up.
Unreadable hung_up_terminal()
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    fcntl(master, F_SETFD, FD_CLOEXEC);  // only the test holds it
    grantpt(master);
    unlockpt(master);
    return {open(ptsname(master), O_RDWR | O_NOCTTY), master};
}

// A TCP connection on the loopback that the peer resets.
Unreadable reset_connection()
{
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(server, reinterpret_cast<sockaddr*>(&addr), len);
    listen(server, 1);
    getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    connect(client, reinterpret_cast<sockaddr*>(&addr), len);
    int peer = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);  // only the test holds it
    close(server);
    linger now{1, 0};  // closing sends a reset
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    return {client, peer};
}

struct ReadFault {
    const char* name;
    Unreadable (*make)();
    const char* reason;

    friend void PrintTo(const ReadFault& f, std::ostream* os) { *os << f.name; }
};

class ReadError : public testing::TestWithParam<ReadFault> {};

TEST_P(ReadError, IsReportedAndGivesNoResult)
{
    Unreadable input = GetParam().make();
    ASSERT_GE(input.in, 0);
    Session s({.stdin_fd = input.in});
    ASSERT_TRUE(s.expect(prompt_d));
    if (input.hang_up >= 0) {
        // A terminal that hangs up before the read gives the end of input.
        ASSERT_TRUE(s.waits_for_input());
        close(input.hang_up);
    }
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.rest(), "");
    EXPECT_EQ(s.err, std::string("roller-radius: cannot read standard input: ") +
                         GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadError,
    testing::Values(ReadFault{"Directory", directory, "Is a directory"},
                    ReadFault{"WriteOnly", write_only, "Bad file descriptor"},
                    ReadFault{"TerminalHangUp", hung_up_terminal, "Input/output error"},
                    ReadFault{"ConnectionReset", reset_connection, "Connection reset by peer"}),
    CaseName());

TEST(Calculator, NonBlockingInputIsWaitedFor)
{
    Session s({.stdin_nonblocking = true});
    ASSERT_TRUE(s.expect(prompt_d));
    ASSERT_TRUE(s.waits_for_input());  // it has found the pipe empty
    s.send("10\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("30\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.send("2\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), "\nRadius of curvature = 5.2500\n");
}

// An output that cannot take more for a while, as a non-blocking pipe that
// is full, or a terminal paused with Ctrl-S, is waited for: nothing is lost.
TEST(Calculator, FullNonBlockingOutputIsWaitedFor)
{
    Session s({.stdout_filled = 4096});
    ASSERT_TRUE(s.waits_for_input());  // for room in the pipe
    ASSERT_TRUE(s.expect(std::string(4096, 'x')));
    ASSERT_TRUE(s.expect(prompt_d));
    s.send("10\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("30\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.send("2\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), "\nRadius of curvature = 5.2500\n");
    EXPECT_EQ(s.err, "");
}

// A pipe in packet mode gives each read one packet and drops what the
// read does not take.  Such a pipe is refused once it drops a byte, before
// any of its replies is used.
TEST(Calculator, PacketPipeIsRefusedBeforeAnyReplyIsUsed)
{
    int fd[2];
    ASSERT_EQ(pipe2(fd, O_DIRECT), 0);
    ASSERT_EQ(write(fd[1], "10\n30\n2\n", 8), 8);
    close(fd[1]);
    Session s({.stdin_fd = fd[0]});
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.out, prompt_d);
    EXPECT_EQ(s.err, "roller-radius: cannot read standard input: Message too long\n");
}

// A datagram may be larger than any buffer, and what does not fit is lost:
// such a socket is refused, never read in part.
TEST(Calculator, DatagramSocketIsRefused)
{
    for (int type : {SOCK_SEQPACKET, SOCK_DGRAM}) {
        int fd[2];
        ASSERT_EQ(socketpair(AF_UNIX, type, 0, fd), 0);
        ASSERT_EQ(write(fd[1], "10\n30\n2\n", 8), 8);
        Session s({.stdin_fd = fd[0]});
        EXPECT_EQ(s.finish(), 1) << type;
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.err, "roller-radius: cannot read standard input: Socket type not supported\n");
        close(fd[1]);
    }
}

// Shell scripts that run the calculator several times on one standard
// input: each run must take its own three lines and leave the rest.
struct Shared {
    const char* name;
    const char* script;                // $0 is the calculator, $1 a file of replies
    std::vector<std::string> results;  // radii, or with '>' a line that cat passes on

    friend void PrintTo(const Shared& c, std::ostream* os) { *os << c.name; }
};

class SharedInput : public testing::TestWithParam<Shared> {};

TEST_P(SharedInput, EachRunTakesItsOwnLines)
{
    TempFile replies("10\n30\n2\n1\n3\n0.5\n\n\n\nleft\n");
    std::string command = std::string("sh -c '") + GetParam().script + "' " + ROLLER_RADIUS + " " +
                          replies.path() + " </dev/null";
    std::FILE* sh = popen(command.c_str(), "r");
    ASSERT_NE(sh, nullptr);
    std::string got;
    for (int c; (c = std::getc(sh)) != EOF;)
        got.push_back(static_cast<char>(c));
    EXPECT_EQ(pclose(sh), 0);
    std::string expected;
    for (const std::string& r : GetParam().results)
        expected += r[0] == '>'
                        ? r.substr(1) + "\n"
                        : prompt_d + prompt_m + prompt_g + "\nRadius of curvature = " + r + "\n";
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SharedInput,
                         testing::Values(Shared{"LoopOverFile",
                                                "for i in 1 2 3; do \"$0\"; done <\"$1\"",
                                                {"5.2500", "0.7500", "2.5021"}},
                                         Shared{"LoopOverPipe",
                                                "cat \"$1\" | { \"$0\"; \"$0\"; \"$0\"; }",
                                                {"5.2500", "0.7500", "2.5021"}},
                                         Shared{"RestOfFileLeft",
                                                "{ \"$0\"; cat; } <\"$1\"",
                                                {"5.2500", ">1", ">3", ">0.5", ">", ">", ">",
                                                 ">left"}},
                                         Shared{"RestOfPipeLeft",
                                                "cat \"$1\" | { \"$0\"; \"$0\"; cat; }",
                                                {"5.2500", "0.7500", ">", ">", ">", ">left"}}),
                         CaseName());

TEST(Hostile, ClosedStandardInputIsAReadError)
{
    Session s({.stdin_closed = true});
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.out, prompt_d);
    EXPECT_EQ(s.err, "roller-radius: cannot read standard input: Bad file descriptor\n");
}

}  // namespace
