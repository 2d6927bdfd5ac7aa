/*
 * Runs an Xvfb process for a test and learns its display number through a pipe. The constructor
 * forks, passes the pipe's write end to the server by number, and blocks until a full line
 * arrives, the pipe closes or the time runs out. The ways of ending the server meet in stop, which
 * reaps the process and sets the pid to -1, the mark that makes later signals and stops do
 * nothing.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr int kStartTimeoutMs = 10000;

// Reads the display number Xvfb writes to -displayfd, up to its newline.
std::string read_display_number(int fd) {
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    for (;;) {
        // One deadline covers the whole number, so the time left shrinks from byte to byte instead
        // of starting over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline test, which decides whether
        // to give up.
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) return {};  // the server ended before it was ready
        if (c == '\n') return number;
        number += c;
    }
}

}  // namespace

Xvfb::Xvfb(const XvfbOptions& options) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("Xvfb: pipe failed");
    std::vector<std::string> args = {kXvfb,      "-displayfd", std::to_string(ready[1]),
                                     "-noreset", "-nolisten",  "tcp",
                                     "-screen",  "0",
                                     std::to_string(options.width) + "x" +
                                         std::to_string(options.height) + "x24"};
    args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("Xvfb: fork failed");
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
        // Catches a parent that died before prctl was in force, when no death signal would come.
        if (getppid() != parent) _exit(127);
        fcntl(ready[1], F_SETFD, 0);  // the one descriptor Xvfb must inherit
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(kXvfb, argv.data());
        _exit(127);
    }
    // With the parent's write end closed, the death of the server shows up as end of file instead
    // of a wait for the full timeout.
    close(ready[1]);
    const std::string number = read_display_number(ready[0]);
    close(ready[0]);
    if (number.empty()) {
        // A constructor that throws gets no destructor call, so the process must be ended and
        // reaped here.
        stop(SIGKILL);
        throw std::runtime_error("Xvfb did not start");
    }
    m_display = ":" + number;
}

Xvfb::~Xvfb() { stop(SIGTERM); }

void Xvfb::kill_now() { stop(SIGKILL); }

void Xvfb::send_signal(int signal) {
    if (m_pid > 0) kill(m_pid, signal);
}

void Xvfb::stop(int first_signal) {
    if (m_pid <= 0) return;
    kill(m_pid, first_signal);
    kill(m_pid, SIGCONT);  // a stopped server cannot act on SIGTERM
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Zero means still running. After three seconds SIGKILL follows, which cannot be ignored, so
    // the blocking wait then ends.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
}

}  // namespace test_support
