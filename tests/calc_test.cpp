// The calculator as its users run it: the built binary behind pipes, each
// reply written only once its whole prompt has been read.
#include <fcntl.h>

#ifdef _WIN32  // the platform part, below
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>
#include <psapi.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "console.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// A build for another processor runs the calculator under its emulator
// (qemu-user), whose command and arguments CMake gives here, as it runs
// the tests.
#ifdef ROLLER_RADIUS_EMULATOR
const std::vector<std::string> emulator = {ROLLER_RADIUS_EMULATOR};
#else
const std::vector<std::string> emulator;
#endif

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
    std::size_t stdout_room = 0;    // room left in a blocking output pipe, when not 0
    std::size_t stderr_filled = 0;  // bytes already in a non-blocking error pipe
};

// ---- Platform ------------------------------------------------------------
//
// The calculator started on three pipes (start), a wait for its output
// (wait_for_output), its end (reap) and its removal (stop); the folder for
// temporary files; its output read with a newline for each line end.  On
// Windows, where the POSIX-only tests are skipped, the setups and faults
// that they make are not there: standing in for them are functions that
// those tests never reach.
#ifdef _WIN32

using Process = HANDLE;

// The child's end of a pipe, or a descriptor given in the setup, as a
// handle that the child inherits.
HANDLE inherited(int fd)
{
    auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return h;
}

// Starts the program with the child's ends of the pipes, or the setup's
// input, as its standard streams, and closes them here.
Process start(const Setup& setup, int in[2], int out[2], int err[2])
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    int child_in = setup.stdin_fd >= 0 ? setup.stdin_fd : in[0];
    si.hStdInput = setup.stdin_closed ? nullptr : inherited(child_in);
    si.hStdOutput = inherited(out[1]);
    si.hStdError = inherited(err[1]);
    PROCESS_INFORMATION pi{};
    char command[] = "roller-radius";
    if (!CreateProcessA(ROLLER_RADIUS, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        ADD_FAILURE() << "CreateProcess: error " << GetLastError();
    CloseHandle(pi.hThread);
    for (int fd : {in[0], out[1], err[1]})
        close(fd);
    return pi.hProcess;
}

// Which of the outputs (fd -1: none) have bytes or have ended; waits for
// one at most ms milliseconds.  Windows pipes have no poll(), so they are
// looked at every millisecond.
bool wait_for_output(const int fd[2], bool ready[2], long ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    do {
        for (int i = 0; i < 2; i++) {
            DWORD bytes = 0;
            ready[i] =
                fd[i] >= 0 && (!PeekNamedPipe(reinterpret_cast<HANDLE>(_get_osfhandle(fd[i])),
                                              nullptr, 0, nullptr, &bytes, nullptr) ||
                               bytes > 0);
        }
        if (ready[0] || ready[1])
            return true;
        Sleep(1);
    } while (Clock::now() < deadline);
    return false;
}

// The exit status, and the peak of the process's working set.
int reap(Process p, long& peak_kb)
{
    WaitForSingleObject(p, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(p, &status);
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(p, &memory, sizeof memory))
        peak_kb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    CloseHandle(p);
    return static_cast<int>(status);
}

void stop(Process p)
{
    TerminateProcess(p, 255);
    WaitForSingleObject(p, INFINITE);
    CloseHandle(p);
}

std::string temp_dir() { return std::getenv("TEMP"); }

// Standard output and error are in text mode, as a Windows console
// program's are: every line ends in CR LF.
std::string without_line_ends(const std::string& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i++)
        if (bytes.compare(i, 2, "\r\n") != 0)
            text += bytes[i];
    return text;
}

// Under Wine each read from a pipe is a call to its server: a byte at a
// time, as the calculator reads a pipe, a mebibyte takes minutes.
bool wine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Of the process's state only its end is told here: 'Z' once it has
// ended, '?' before.
char process_state(Process p) { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0 ? 'Z' : '?'; }

// Standing in for what only the POSIX-only tests use.
long proc_field(Process, const char*, const std::string&) { return -1; }
struct Unreadable {
    int in;
    int hang_up = -1;
    int held = -1;
};
Unreadable directory() { return {-1}; }
Unreadable write_only() { return {-1}; }
Unreadable hung_up_terminal() { return {-1}; }
Unreadable reset_connection() { return {-1}; }
Unreadable packet_pipe() { return {-1}; }
Unreadable sequenced_packet_socket() { return {-1}; }
Unreadable datagram_socket() { return {-1}; }

#else  // POSIX

using Process = pid_t;

// Makes the pipe whose write end is fd as small as a pipe can be and fills
// it but for room bytes.
void fill(int fd, std::size_t room)
{
    int size = fcntl(fd, F_SETPIPE_SZ, 4096);
    std::string filler(static_cast<std::size_t>(size) - room, 'x');
    if (size < 0 || write(fd, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size()))
        ADD_FAILURE() << "filling a pipe";
}

Process start(const Setup& setup, int in[2], int out[2], int err[2])
{
    std::vector<const char*> command;
    for (const std::string& word : emulator)
        command.push_back(word.c_str());
    command.push_back(ROLLER_RADIUS);
    command.push_back(nullptr);
    signal(SIGPIPE, SIG_IGN);  // the program may leave before reading a reply
    if (setup.stdout_filled > 0) {
        fill(out[1], 4096 - setup.stdout_filled);
        fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
    }
    if (setup.stdout_room > 0)
        fill(out[1], setup.stdout_room);
    if (setup.stderr_filled > 0) {
        fill(err[1], 4096 - setup.stderr_filled);
        fcntl(err[1], F_SETFL, fcntl(err[1], F_GETFL) | O_NONBLOCK);
    }
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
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
        execv(command[0], const_cast<char* const*>(command.data()));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    return pid;
}

bool wait_for_output(const int fd[2], bool ready[2], long ms)
{
    pollfd fds[2] = {{fd[0], POLLIN, 0}, {fd[1], POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(ms)) <= 0)
        return false;
    for (int i = 0; i < 2; i++)
        ready[i] = fd[i] >= 0 && fds[i].revents != 0;
    return true;
}

int reap(Process pid, long& peak_kb)
{
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peak_kb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stop(Process pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string temp_dir() { return "/tmp"; }

bool wine() { return false; }

std::string without_line_ends(const std::string& bytes) { return bytes; }

// The process's state, as /proc tells it: 'S' while it sleeps, as it does
// when it waits for input, 'Z' once it has ended.
char process_state(Process pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    std::size_t at = stat.rfind(") ");  // after the command name
    return at != std::string::npos ? stat[at + 2] : '?';
}

// A field of a running process's /proc file, such as its high-water mark
// of resident memory or how much it has read.
long proc_field(Process pid, const char* file, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

// Something in place of standard input that cannot be read, the end
// whose closing breaks it (-1 when it is broken from the start), and an
// end that is held open until the run is over.
struct Unreadable {
    int in;
    int hang_up = -1;
    int held = -1;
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

// The replies that the packet inputs hold, in one packet.
const std::string packet = "10\n30\n2\n";

// A pipe in packet mode that holds the packet, its writing end closed; -1
// when it cannot be had.
Unreadable packet_pipe()
{
    int fd[2];
    if (pipe2(fd, O_DIRECT) != 0)
        return {-1};
    bool written =
        write(fd[1], packet.data(), packet.size()) == static_cast<ssize_t>(packet.size());
    close(fd[1]);
    return {written ? fd[0] : -1};
}

// A local socket pair of a packet type, with the packet sent to the first
// end from the second, which is held (-1 when it cannot be had).
Unreadable packet_socket(int type)
{
    int fd[2];
    if (socketpair(AF_UNIX, type, 0, fd) != 0)
        return {-1};
    if (write(fd[1], packet.data(), packet.size()) != static_cast<ssize_t>(packet.size())) {
        close(fd[0]);
        close(fd[1]);
        return {-1};
    }
    return {fd[0], -1, fd[1]};
}

Unreadable sequenced_packet_socket() { return packet_socket(SOCK_SEQPACKET); }

Unreadable datagram_socket() { return packet_socket(SOCK_DGRAM); }

// A filesystem in user space whose one file, /stdout, takes every write
// and fails every close with EIO (close_fails_fs.cpp), mounted on a folder
// of its own while the object lives.  When it cannot be mounted here (no
// /dev/fuse, no right to mount), why() says why; failure() tells what
// went wrong otherwise.
class FailingCloseFs {
public:
    explicit FailingCloseFs(const char* program) : dir_(temp_dir() + "/roller-radius-fs-XXXXXX")
    {
        if (mkdtemp(dir_.data()) == nullptr) {
            failure_ = std::string("mkdtemp: ") + std::strerror(errno);
            dir_.clear();
            return;
        }
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            failure_ = "pipe";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            execl(program, program, dir_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        err_ = err[0];  // open while it runs, so that what it says cannot end it
        bool ended = false;
        std::string said = read_all(out[0], Clock::now() + 10s, ended);
        close(out[0]);
        if (said == "mounted\n") {
            mounted_ = true;
            return;
        }
        if (!ended) {
            failure_ = program + std::string(" did not mount ") + dir_ + " within 10 s";
            return;
        }
        // It has closed its output: it is ending, and tells why.
        std::string complaint = read_all(err_, Clock::now() + 5s, ended);
        while (!complaint.empty() && complaint.back() == '\n')
            complaint.pop_back();
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            why_ = complaint.empty() ? "the mount failed" : complaint;
        else
            failure_ = program + std::string(" did not mount ") + dir_ + ": " + complaint;
    }

    ~FailingCloseFs()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);  // it unmounts and ends
            waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0)
            close(err_);
        if (!dir_.empty()) {
            umount2(dir_.c_str(), MNT_DETACH);  // in case it could not
            rmdir(dir_.c_str());
        }
    }

    FailingCloseFs(const FailingCloseFs&) = delete;
    FailingCloseFs& operator=(const FailingCloseFs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& failure() const { return failure_; }
    std::string file() const { return dir_ + "/stdout"; }

    // What the file took; closing it after the reading fails, as ever.
    std::string contents() const
    {
        std::string text;
        int fd = open(file().c_str(), O_RDONLY);
        char buf[4096];
        for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<std::size_t>(n));
        if (fd >= 0)
            close(fd);
        return text;
    }

private:
    // What fd gives until "mounted" and a newline, its end (ended) or the
    // deadline.
    static std::string read_all(int fd, Clock::time_point deadline, bool& ended)
    {
        std::string text;
        char buf[512];
        ended = false;
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready = {fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return text;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                ended = true;
                return text;
            }
            text.append(buf, static_cast<std::size_t>(n));
            if (text == "mounted\n")
                return text;
        }
    }

    std::string dir_;
    pid_t pid_ = -1;
    int err_ = -1;
    bool mounted_ = false;
    std::string why_, failure_;
};

#endif
// ---- End of the platform part ----------------------------------------------

// roller-radius running behind pipes.  Every wait is bounded, so a
// program that never shows its prompt fails the test instead of hanging it.
class Session {
public:
    explicit Session(Setup setup = {})
    {
        int in[2], out[2], err[2];
        if (make_pipe(in) != 0 || make_pipe(out) != 0 || make_pipe(err) != 0)
            ADD_FAILURE() << "pipe";
        process_ = start(setup, in, out, err);
        running_ = true;
        if (setup.stdin_fd >= 0)
            close(setup.stdin_fd);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }

    ~Session()
    {
        if (running_)
            stop(process_);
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
    // Its bytes are checked against the platform's line ends.
    int finish()
    {
        if (in_ >= 0)
            close_input();
        auto deadline = Clock::now() + 5s;
        while (pump(deadline)) {
        }
        EXPECT_EQ(raw_out_, with_line_ends(out)) << "the line ends of standard output";
        EXPECT_EQ(raw_err_, with_line_ends(err)) << "the line ends of standard error";
        running_ = false;
        return reap(process_, peak_kb);
    }

    Process process() const { return process_; }

    // Waits until the program sleeps, which after its prompt it does only
    // when it waits for input.
    testing::AssertionResult waits_for_input() const { return comes_to('S', "wait"); }

    // Waits until the program has ended by itself, its input still open.
    testing::AssertionResult ends() const { return comes_to('Z', "end"); }

    // Standard output not yet matched by expect().
    std::string rest() const { return out.substr(seen_); }

    std::string out, err;  // as text, each line ending in a newline
    long peak_kb = 0;      // the program's peak resident memory, once finished

private:
    // Waits at most five seconds for the program's state to be state.
    testing::AssertionResult comes_to(char state, const char* what) const
    {
        auto deadline = Clock::now() + 5s;
        char now = '?';
        do {
            if ((now = process_state(process_)) == state)
                return testing::AssertionSuccess();
            usleep(1000);
        } while (Clock::now() < deadline);
        return testing::AssertionFailure() << "the program does not " << what << ": state " << now;
    }

    // Waits for output on either pipe; false at the end of both or the deadline.
    bool pump(Clock::time_point deadline)
    {
        int fds[2] = {out_, err_};
        bool ready[2] = {};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if ((out_ < 0 && err_ < 0) || left.count() <= 0 ||
            !wait_for_output(fds, ready, left.count()))
            return false;
        bool got_out = ready[0] && drain(out_, raw_out_);
        bool got_err = ready[1] && drain(err_, raw_err_);
        out = without_line_ends(raw_out_);
        err = without_line_ends(raw_err_);
        return got_out || got_err;
    }

    static bool drain(int& fd, std::string& to)
    {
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

    Process process_{};
    bool running_ = false;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string raw_out_, raw_err_;  // the bytes as written
    std::size_t seen_ = 0;
};

// A whole dialogue: the replies to the prompts in turn, and how the
// program ends it.  With fewer than three replies the input ends at the
// next prompt.
struct Exchange {
    const char* name;
    std::vector<std::string> replies;  // each without its newline
    int status;
    std::string out;  // after the last prompt
    std::string err;
    bool long_replies = false;  // more than Wine's pipes pass within the test's bounds

    friend void PrintTo(const Exchange& e, std::ostream* os) { *os << e.name; }
};

std::string radius(const char* r) { return std::string("\nRadius of curvature = ") + r + "\n"; }

std::string no_radius(const char* why)
{
    return std::string("roller-radius: no radius: ") + why + "\n";
}

// The notes on standard error, as they are told.
std::string note(const std::string& what) { return "roller-radius: note: " + what + "\n"; }

// A reply that was not wholly used: its value as it was used.
std::string read_as(const char* name, const std::string& reply, const char* value)
{
    return note(std::string(name) + ": read '" + reply + "' as " + value);
}

// A reply that keeps the default, because it is no number or one beyond
// a double's range.
std::string not_a_number(const char* name, const std::string& reply, const char* dflt)
{
    return note(std::string(name) + ": '" + reply + "' is not a number; the default " + dflt +
                " is kept");
}

std::string beyond_range(const char* name, const std::string& reply, const char* dflt)
{
    return note(std::string(name) + ": '" + reply +
                "' is beyond the range of a double; the default " + dflt + " is kept");
}

std::string cut(const char* name)
{
    return note(std::string(name) +
                ": the reply is longer than 4,096 characters; only its start was read");
}

std::string no_arc(const char* why)
{
    return note(std::string("no convex arc rests on both rollers: ") + why);
}

const char* const overlap = "m is below 2d, so the rollers would overlap";

class Dialogue : public testing::TestWithParam<Exchange> {};

TEST_P(Dialogue, AnswersEachPromptThenGivesTheRadiusOrSaysWhyNot)
{
    const Exchange& run = GetParam();
    if (run.long_replies && wine())
        GTEST_SKIP() << "Wine reads a pipe a byte at a time too slowly for the test's bounds";
    const std::string prompts[] = {prompt_d, prompt_m, prompt_g};
    Session s;
    for (std::size_t i = 0; i < 3; i++) {
        ASSERT_TRUE(s.expect(prompts[i]));
        if (i < run.replies.size())
            s.send(run.replies[i] + "\n");
        else if (i == run.replies.size())
            s.close_input();
    }
    EXPECT_EQ(s.finish(), run.status);
    EXPECT_EQ(s.rest(), run.out);
    EXPECT_EQ(s.err, run.err);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Dialogue,
    testing::Values(
        Exchange{"Defaults", {"", "", ""}, 0, radius("2.5021"), ""},
        Exchange{"Measured", {"10", "30", "2"}, 0, radius("5.2500"), ""},
        Exchange{"UnreadableKeepsDefault",
                 {"abc", "", ""},
                 0,
                 radius("2.5021"),
                 not_a_number("d", "abc", "0.25")},
        Exchange{"LeadingBlanksAndTrailingText",
                 {"  10", "30mm", "2 mm"},
                 0,
                 radius("5.2500"),
                 read_as("m", "30mm", "30") + read_as("g", "2 mm", "2")},
        // a reply not wholly used is told; blanks around it are not
        Exchange{"DecimalComma",
                 {"10", "50", "6,2348"},
                 0,
                 radius("47.0000"),
                 read_as("g", "6,2348", "6")},
        Exchange{"ThreeValuesOnOneLine",
                 {"10 50 6.2348", "", ""},
                 0,
                 radius("0.7581"),
                 read_as("d", "10 50 6.2348", "10") + no_arc(overlap)},
        Exchange{"BlanksAroundAndBlankReply", {" 10 ", "30\t", "   "}, 0, radius("5.0005"), ""},
        // a reply is told as text, whatever bytes it holds
        Exchange{"ControlBytesAreShownEscaped",
                 {"\x1b[2J5", "\\", "\x7f"},
                 0,
                 radius("2.5021"),
                 not_a_number("d", "\\x1b[2J5", "0.25") + not_a_number("m", "\\x5c", "2") +
                     not_a_number("g", "\\x7f", "0.1")},
        // the value is told as it was used, to its last digit; an exponent
        // letter that scanf takes but no number ends in is told too
        Exchange{"TinyValueToldAsUsed",
                 {"10", "1e-10x", ""},
                 0,
                 radius("1.2126"),
                 read_as("m", "1e-10x", "1e-10") + no_arc(overlap)},
        Exchange{"ExponentWithoutDigits",
                 {"10", "50e", "6.2348"},
                 0,
                 radius("50.0006"),
                 read_as("m", "50e", "50")},
        // beyond a double's range a reply keeps the default; an infinity
        // spelled out is no finite number
        Exchange{"BeyondTheRangeKeepsTheDefault",
                 {"", "1e999", ""},
                 0,
                 radius("2.5021"),
                 beyond_range("m", "1e999", "2")},
        Exchange{
            "NegativeRadiusIsPrinted", {"1", "1", "0.5"}, 0, radius("-0.2500"), no_arc(overlap)},
        // computed in doubles everywhere, never in extended precision
        Exchange{"DoubleArithmetic",
                 {"1", "3", "0.9999999999999999"},
                 0,
                 radius("4503599627370496.0000"),
                 ""},
        // a radius of 2^1000, 302 digits, is printed whole
        Exchange{"HugeRadiusIsPrintedWhole",
                 {"1", "0x1p501", "0.5"},
                 0,
                 radius("107150860718626732094842504906000181056140481170553360744375038837035105"
                        "112493612249319837881569585812759467291755314682518714528569231404359845"
                        "775746985748039345677748242309854210746050623711418779541821530464749835"
                        "819412673987675591655439460770629145711964776865421676604298316526243868"
                        "37205668069376.0000"),
                 ""},
        Exchange{"DiameterEqualsGap",
                 {"0.5", "3", "0.5"},
                 1,
                 "",
                 no_radius("the roller diameter d equals the gap g")},
        Exchange{"NotANumber",
                 {"nan", "", ""},
                 1,
                 "",
                 no_radius("a measurement is not a finite number")},
        Exchange{"Infinite",
                 {"", "-Infinity", ""},
                 1,
                 "",
                 no_radius("a measurement is not a finite number")},
        Exchange{"Overflow", {"1e300", "1e300", ""}, 1, "", no_radius("the calculation overflows")},
        Exchange{"OverflowInTheDivision",
                 {"1e-300", "1e10", "0"},
                 1,
                 "",
                 no_radius("the calculation overflows")}),
    CaseName());

// Measurements whose exact radius lies on a tie at the fifth decimal: the
// radius computed in doubles lies a rounding error to one side of it, and
// that side gives the last digit.  Each product and sum rounded on its own
// puts it where x86-64 puts it; a multiply-add that fuses them, as
// compilers make wherever the processor has one, rounds once less and
// may put it on the other side (62.7813 for 62.78125).
INSTANTIATE_TEST_SUITE_P(
    Ties, Dialogue,
    testing::Values(Exchange{"TieAt62_78125", {"20", "115.95", "1.95"}, 0, radius("62.7812"), ""},
                    Exchange{"TieAt121_30125", {"16", "50.71", "14.83"}, 0, radius("121.3012"), ""},
                    Exchange{"TieAt28_15625", {"3", "15.35", "2.35"}, 0, radius("28.1562"), ""},
                    Exchange{"TieAt5_20625", {"4", "10.6", "3.2"}, 0, radius("5.2062"), ""},
                    Exchange{"TieAt1_70625", {"2", "7.1", "0.2"}, 0, radius("1.7063"), ""},
                    Exchange{"TieAt0_64375", {"1", "2.02", "0.88"}, 0, radius("0.6437"), ""}),
    CaseName());

// The input ends at a prompt: that measurement and the rest keep their
// defaults, and a note says which.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput, Dialogue,
    testing::Values(Exchange{"BeforeTheFirstReply",
                             {},
                             0,
                             radius("2.5021"),
                             note("the input ended before d; d, m and g keep their defaults")},
                    Exchange{"AfterTheDiameter",
                             {"10"},
                             0,
                             radius("0.7581"),
                             note("the input ended before m; m and g keep their defaults") +
                                 no_arc(overlap)},
                    Exchange{"AfterTheMeasurement",
                             {"10", "30"},
                             0,
                             radius("5.0005"),
                             note("the input ended before g; g keeps its default")}),
    CaseName());

// Values that describe no convex arc resting on both rollers: the radius
// is printed all the same, and a note names the first condition that
// fails.
INSTANTIATE_TEST_SUITE_P(
    NoArc, Dialogue,
    testing::Values(
        Exchange{"DiameterNotPositive",
                 {"0", "30", "2"},
                 0,
                 radius("-57.2500"),
                 no_arc("d is not above 0")},
        Exchange{
            "GapBelowTheBase", {"10", "30", "-1"}, 0, radius("5.0455"), no_arc("g is below 0")},
        Exchange{"GapAboveTheRollers",
                 {"10", "50", "12"},
                 0,
                 radius("-106.0000"),
                 no_arc("g is above d, the rollers' tops")},
        Exchange{"RollersOverlap", {"10", "15", "2"}, 0, radius("-0.6094"), no_arc(overlap)},
        Exchange{"ArcHangsBelowTheRollers",
                 {"10", "20", "1"},
                 0,
                 radius("0.8889"),
                 no_arc("m is not above 3d - 2g, so the arc's centre would not lie "
                        "above the rollers' centres")},
        // m = 3d - 2g: the arc's centre at the rollers' height
        Exchange{"ArcCentreLevelWithTheRollers",
                 {"10", "26", "2"},
                 0,
                 radius("3.0000"),
                 no_arc("m is not above 3d - 2g, so the arc's centre would not lie "
                        "above the rollers' centres")},
        Exchange{"ArcJustRests", {"10", "26.5", "2"}, 0, radius("3.2539"), ""}),
    CaseName());

// Hostile input: none of it may crash the program, hang it or make its
// exit status lie.
INSTANTIATE_TEST_SUITE_P(
    Hostile, Dialogue,
    testing::Values(
        // only the first 4096 characters of a line are kept, and the rest is read
        Exchange{"MebibyteReplyIsReadWholeAsOneLine",
                 {"10" + std::string(1 << 20, 'x'), "30", "2"},
                 0,
                 radius("5.2500"),
                 cut("d") + read_as("d", "10" + std::string(4094, 'x'), "10"),
                 true},
        // 4096 nines are beyond a double's range
        Exchange{"MebibyteNumberKeepsTheDefault",
                 {std::string(1 << 20, '9')},
                 0,
                 radius("2.5021"),
                 cut("d") + beyond_range("d", std::string(4096, '9'), "0.25") +
                     note("the input ended before m; m and g keep their defaults"),
                 true},
        // the first 4096 characters are blanks: the default stands
        Exchange{"MillionBlanksBeforeANumberAreAllOfTheReplyKept",
                 {std::string(1000000, ' ') + "10", "", ""},
                 0,
                 radius("2.5021"),
                 cut("d"),
                 true},
        // a number cut at the line's end is told so
        Exchange{"NumberCutAtTheEndOfTheLine",
                 {std::string(4093, ' ') + "123456", "30", "2"},
                 0,
                 radius("7.9349"),
                 cut("d") + no_arc(overlap)},
        // the number before a NUL counts; a reply empty up to its NUL keeps the default
        Exchange{"NulBytesAndInvalidUtf8",
                 {"10\0\xff\xfe junk"s, "\xff\xfe\xc0\xaf", "\0 2"s},
                 0,
                 radius("0.7581"),
                 read_as("d", "10\\x00\\xff\\xfe junk", "10") +
                     not_a_number("m", "\\xff\\xfe\\xc0\\xaf", "2") +
                     not_a_number("g", "\\x00 2", "0.1") + no_arc(overlap)}),
    CaseName());

// The replies written all at once, before the first prompt is read.
struct Written {
    const char* name;
    const char* input;
    const char* result;
};

class AllAtOnce : public testing::TestWithParam<Written> {};

TEST_P(AllAtOnce, GivesTheRadius)
{
    Session s;
    s.send(GetParam().input);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out, prompt_d + prompt_m + prompt_g + radius(GetParam().result));
    EXPECT_EQ(s.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AllAtOnce,
    testing::Values(Written{"LastLineWithoutNewlineIsAReply", "10\n30\n2", "5.2500"},
                    Written{"RepliesWithCrlfLineEnds", "10\r\n30\r\n2\r\n", "5.2500"}),
    CaseName());

TEST(Calculator, LostOutputIsAFailure)
{
    POSIX_ONLY("Windows has no /dev/full, and a program always has some standard output");
    Session full({.stdout_path = "/dev/full"});
    full.send("\n\n\n");
    EXPECT_EQ(full.finish(), 1);
    EXPECT_EQ(full.err, "roller-radius: cannot write standard output: No space left on device\n");

    Session closed({.stdout_closed = true});
    closed.send("\n\n\n");
    EXPECT_EQ(closed.finish(), 1);
    EXPECT_EQ(closed.err, "roller-radius: cannot write standard output: Bad file descriptor\n");
}

// The result line is written out when it is written, as the prompts are:
// an output that has gone after the last prompt fails at the result line.
TEST(Calculator, OutputLostBeforeTheResultLineIsAFailure)
{
    Session s;
    ASSERT_TRUE(s.expect(prompt_d));
    s.send("10\n");
    ASSERT_TRUE(s.expect(prompt_m));
    s.send("30\n");
    ASSERT_TRUE(s.expect(prompt_g));
    s.close_output();  // whoever read the output has gone
    s.send("2\n");
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.err, "roller-radius: cannot write standard output: Broken pipe\n");
}

// An output that takes every byte but fails its close, as a file on a
// network filesystem can, whose server refuses the data only then: the
// run has written all of it, and fails at the close all the same.
TEST(Calculator, OutputLostOnlyAtTheCloseIsAFailure)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no filesystem in user space to make a close fail";
#elif !defined(CLOSE_FAILS_FS)
    GTEST_SKIP() << "close_fails_fs is not built: no libfuse3 for this build (Debian: "
                    "libfuse3-dev)";
#else
    FailingCloseFs fs(CLOSE_FAILS_FS);
    ASSERT_EQ(fs.failure(), "");
    if (!fs.mounted())
        GTEST_SKIP() << "no filesystem in user space can be mounted here: " << fs.why();
    std::string path = fs.file();
    Session s({.stdout_path = path.c_str()});
    s.send("10\n30\n2\n");
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.err, "roller-radius: cannot write standard output: Input/output error\n");
    EXPECT_EQ(fs.contents(), prompt_d + prompt_m + prompt_g + radius("5.2500"));
#endif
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

// A file holding the given bytes, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) : path_(temp_dir() + "/roller-radius-XXXXXX")
    {
        int fd = mkstemp(path_.data());
        (void)!write(fd, bytes.data(), bytes.size());
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* path() const { return path_.c_str(); }
    int open_read() const { return open(path_.c_str(), O_RDONLY); }

private:
    std::string path_;
};

// A reader of standard output that has gone, with SIGPIPE in the default
// disposition that a shell gives a program: the run says so and fails,
// rather than end without a word, and leaves a shared file just after the
// two lines it read.
TEST(Calculator, ReaderThatHasGoneIsTold)
{
    POSIX_ONLY("a pipe's room is not set on Windows, where a broken pipe raises no signal");
    TempFile replies("10\n30\n2\n1\n3\n0.5\n");
    int fd = replies.open_read();
    Session s({.stdin_fd = dup(fd), .stdout_room = prompt_d.size() + prompt_m.size()});
    ASSERT_TRUE(s.waits_for_input());  // for room in the pipe, for the third prompt
    s.close_output();
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.err, "roller-radius: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 6);
    close(fd);
}

// A run stopped at any moment leaves a shared file just after the lines it
// has read, so that the next run takes its own.
TEST(Calculator, StoppedRunLeavesASharedFileAfterItsLines)
{
    POSIX_ONLY("a pipe's room is not set on Windows");
    TempFile replies("10\n30\n2\n1\n3\n0.5\n");
    int fd = replies.open_read();
    {
        Session stopped({.stdin_fd = dup(fd), .stdout_room = prompt_d.size() + prompt_m.size()});
        ASSERT_TRUE(stopped.waits_for_input());  // for room, for the third prompt
    }                                            // and killed
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 6);
    Session next({.stdin_fd = dup(fd)});
    EXPECT_EQ(next.finish(), 0);
    EXPECT_EQ(next.out, prompt_d + prompt_m + prompt_g + radius("-1.6250"));
    close(fd);
}

// Notes go out as the prompts do: a full error output is waited for, and
// the note comes whole.
TEST(Calculator, FullNonBlockingErrorOutputIsWaitedFor)
{
    POSIX_ONLY("Windows pipes do not take O_NONBLOCK");
    Session s({.stderr_filled = 4096});
    s.send("10\n50\n6,2348\n");
    ASSERT_TRUE(s.waits_for_input());  // for room in the error pipe
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.err, std::string(4096, 'x') + read_as("g", "6,2348", "6"));
    EXPECT_EQ(s.out, prompt_d + prompt_m + prompt_g + radius("47.0000"));
}

// A pipe in packet mode whose writer sends each reply in a packet of its
// own after its prompt: no byte is lost, and the replies are read whole.
TEST(Calculator, PacketPipeWithAReplyToAPacketIsRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no pipes in packet mode";
#else
    int fd[2];
    ASSERT_EQ(pipe2(fd, O_DIRECT), 0);
    Session s({.stdin_fd = fd[0]});
    for (const auto& [prompt, reply] :
         {std::pair{prompt_d, "10\n"}, {prompt_m, "50\n"}, {prompt_g, "6.2348\n"}}) {
        ASSERT_TRUE(s.expect(prompt));
        ASSERT_TRUE(s.waits_for_input());
        ASSERT_EQ(write(fd[1], reply, std::strlen(reply)),
                  static_cast<ssize_t>(std::strlen(reply)));
    }
    close(fd[1]);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.rest(), radius("50.0006"));
    EXPECT_EQ(s.err, "");
#endif
}

// A packet that holds two replies loses the second to the read of the
// first, and it comes while the program waits: the run stops at that read.
TEST(Calculator, PacketThatLosesBytesWhileTheProgramWaitsIsARefusal)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no pipes in packet mode";
#else
    int fd[2];
    ASSERT_EQ(pipe2(fd, O_DIRECT), 0);
    Session s({.stdin_fd = fd[0]});
    ASSERT_TRUE(s.expect(prompt_d));
    ASSERT_TRUE(s.waits_for_input());
    ASSERT_EQ(write(fd[1], "10\n50\n", 6), 6);
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.rest(), "");
    EXPECT_EQ(s.err, "roller-radius: cannot read standard input: Message too long\n");
    close(fd[1]);
#endif
}

// Replies saved by an editor that marks its encoding at the start of the
// file: UTF-8's mark is dropped; UTF-16 and UTF-32 text holds no replies
// of bytes, and is refused with a word on what to do.
struct Encoded {
    const char* name;
    std::string bytes;
    int status;
    std::string out;
    std::string err;

    friend void PrintTo(const Encoded& e, std::ostream* os) { *os << e.name; }
};

// ASCII text in UTF-16 or UTF-32 of either byte order, after its mark.
std::string wide(const std::string& ascii, std::size_t width, bool big_endian)
{
    std::string text;
    for (char c : std::string("\xff") + ascii) {  // U+FEFF, marked below
        std::string unit(width, '\0');
        unit[big_endian ? width - 1 : 0] = c;
        text += unit;
    }
    std::string mark = width == 2 ? "\xff\xfe"s : "\xff\xfe\0\0"s;
    if (big_endian)
        mark.assign(mark.rbegin(), mark.rend());
    return text.replace(0, width, mark);
}

class Encoding : public testing::TestWithParam<Encoded> {};

TEST_P(Encoding, OfAFileOfReplies)
{
    const Encoded& c = GetParam();
    TempFile replies(c.bytes);
    Session s({.stdin_fd = replies.open_read()});
    EXPECT_EQ(s.finish(), c.status);
    EXPECT_EQ(s.out, c.out);
    EXPECT_EQ(s.err, c.err);
}

const std::string refused_utf16 =
    "roller-radius: standard input is UTF-16 text; save the replies as ANSI or UTF-8\n";
const std::string refused_utf32 =
    "roller-radius: standard input is UTF-32 text; save the replies as ANSI or UTF-8\n";

INSTANTIATE_TEST_SUITE_P(
    Files, Encoding,
    testing::Values(Encoded{"Utf8MarkIsDropped",
                            "\xef\xbb\xbf"
                            "10\r\n50\r\n6.2348\r\n",
                            0, prompt_d + prompt_m + prompt_g + radius("50.0006"), ""},
                    Encoded{"Utf16LittleEndianIsRefused", wide("10\r\n50\r\n6.2348\r\n", 2, false),
                            1, prompt_d, refused_utf16},
                    Encoded{"Utf16BigEndianIsRefused", wide("10\r\n50\r\n6.2348\r\n", 2, true), 1,
                            prompt_d, refused_utf16},
                    Encoded{"Utf32LittleEndianIsRefused", wide("10\n50\n6.2348\n", 4, false), 1,
                            prompt_d, refused_utf32},
                    Encoded{"Utf32BigEndianIsRefused", wide("10\n50\n6.2348\n", 4, true), 1,
                            prompt_d, refused_utf32}),
    CaseName());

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

TEST(Hostile, EndlessLineTakesNoMoreMemoryThanAShortOne)
{
    POSIX_ONLY("the endless line is /dev/zero, and what was read is told by /proc");
    Session s({.stdin_fd = open("/dev/zero", O_RDONLY)});
    ASSERT_TRUE(s.expect(prompt_d));
    auto deadline = Clock::now() + 20s;
    long read = 0;
    while ((read = proc_field(s.process(), "io", "rchar:")) < (256L << 20) &&
           Clock::now() < deadline)
        usleep(10000);
    long peak = proc_field(s.process(), "status", "VmHWM:");
    EXPECT_GE(read, 256L << 20) << "the program did not go on reading";
    EXPECT_LT(peak, short_run_peak_kb() + memory_slack_kb);
}

struct ReadFault {
    const char* name;
    Unreadable (*make)();
    bool prompted;  // whether the first prompt is shown before the fault
    const char* reason;
    const char* not_on_windows;

    friend void PrintTo(const ReadFault& f, std::ostream* os) { *os << f.name; }
};

class ReadError : public testing::TestWithParam<ReadFault> {};

TEST_P(ReadError, IsReportedAndGivesNoResult)
{
    const ReadFault& fault = GetParam();
    POSIX_ONLY(fault.not_on_windows);
    Unreadable input = fault.make();
    ASSERT_GE(input.in, 0);
    Session s({.stdin_fd = input.in});
    if (fault.prompted) {
        ASSERT_TRUE(s.expect(prompt_d));
    }
    if (input.hang_up >= 0) {
        // A terminal that hangs up before the read gives the end of input.
        ASSERT_TRUE(s.waits_for_input());
        close(input.hang_up);
    }
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.out, fault.prompted ? prompt_d : "");
    EXPECT_EQ(s.err,
              std::string("roller-radius: cannot read standard input: ") + fault.reason + "\n");
    if (input.held >= 0)
        close(input.held);
}

const char* const no_such_input = "a directory, a terminal and a socket are no standard input of a "
                                  "Windows program";

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadError,
    testing::Values(
        ReadFault{"Directory", directory, true, "Is a directory", no_such_input},
        ReadFault{"WriteOnly", write_only, true, "Bad file descriptor", no_such_input},
        ReadFault{"TerminalHangUp", hung_up_terminal, true, "Input/output error", no_such_input},
        ReadFault{"ConnectionReset", reset_connection, true, "Connection reset by peer",
                  no_such_input},
        // A pipe in packet mode gives each read one packet and drops what
        // the read does not take.  Such a pipe is refused once it drops a
        // byte, before any of its replies is used.
        ReadFault{
            "PacketPipeIsRefusedBeforeAnyReplyIsUsed", packet_pipe, true, "Message too long",
            "Windows has no pipes in packet mode; one in message mode keeps what a read leaves"},
        // A datagram may be larger than any buffer, and what does not fit is
        // lost: such a socket is refused, never read in part.
        ReadFault{"SequencedPacketSocketIsRefused", sequenced_packet_socket, false,
                  "Socket type not supported",
                  "a socket is no standard input of a Windows program"},
        ReadFault{"DatagramSocketIsRefused", datagram_socket, false, "Socket type not supported",
                  "a socket is no standard input of a Windows program"}),
    CaseName());

TEST(Calculator, NonBlockingInputIsWaitedFor)
{
    POSIX_ONLY("Windows pipes do not take O_NONBLOCK");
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
    POSIX_ONLY("Windows pipes do not take O_NONBLOCK");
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
    POSIX_ONLY("the scripts are sh's");
    TempFile replies("10\n30\n2\n1\n3\n0.5\n\n\n\nleft\n");
    // Under an emulator each run of the calculator is the emulator's.
    std::string script = GetParam().script;
    std::string run = "\"$0\"";
    std::string emulated;
    for (const std::string& word : emulator)
        emulated += '"' + word + "\" ";
    for (std::size_t at = 0; (at = script.find(run, at)) != std::string::npos;
         at += emulated.size() + run.size())
        script.insert(at, emulated);
    std::string command = std::string("sh -c '") + script + "' " + ROLLER_RADIUS + " " +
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

// Runs in turn on one standard input, as a loop in a script or a batch
// file makes them: each takes its own three lines, and leaves the rest to
// be read.
class SharedDescriptor : public testing::TestWithParam<bool> {};

// A pipe that holds bytes, and is then closed at its other end.
int pipe_holding(const std::string& bytes)
{
    int fds[2];
    if (make_pipe(fds) != 0)
        return -1;
    (void)!write(fds[1], bytes.data(), bytes.size());
    close(fds[1]);
    return fds[0];
}

TEST_P(SharedDescriptor, EachRunTakesItsOwnLines)
{
    const std::string replies = "10\n30\n2\n1\n3\n0.5\r\n\n\n\nleft\n";
    TempFile file(replies);
    int fd = GetParam() ? file.open_read() : pipe_holding(replies);
    ASSERT_GE(fd, 0);
    for (const char* radius : {"5.2500", "0.7500", "2.5021"}) {
        Session s({.stdin_fd = dup(fd)});
        EXPECT_EQ(s.finish(), 0);
        EXPECT_EQ(s.out,
                  prompt_d + prompt_m + prompt_g + "\nRadius of curvature = " + radius + "\n");
    }
    char rest[16] = {};
    EXPECT_EQ(read(fd, rest, sizeof rest), 5);
    EXPECT_STREQ(rest, "left\n");
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SharedDescriptor, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "File" : "Pipe";
                         });

TEST(Hostile, ClosedStandardInputIsAReadError)
{
    Session s({.stdin_closed = true});
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.out, prompt_d);
    EXPECT_EQ(s.err, "roller-radius: cannot read standard input: Bad file descriptor\n");
}

}  // namespace
