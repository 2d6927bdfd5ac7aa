/*
 * Starts one child program by fork and execve, with its stderr coming back through a pipe, and
 * lets a test signal it and wait for its end by polling. The end status is stored once, when
 * wait_exit reaps the child, and no signal is sent after that. Both wait_exit and stderr_text
 * drain the pipe into the same growing text. The two shell helpers at the end stand apart from the
 * class.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

// Keyed by name, so a change replaces the inherited entry and the last change to a name wins:
// "A=1" followed by "A" leaves A unset.
std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry;
    }
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        if (eq == std::string::npos)
            vars.erase(change);
        else
            vars[change.substr(0, eq)] = change;
    }
    std::vector<std::string> out;
    for (auto& [name, entry] : vars) out.push_back(entry);
    return out;
}

ExitStatus decode(int status) {
    ExitStatus s;
    if (WIFEXITED(status)) {
        s.exited = true;
        s.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s.signal = WTERMSIG(status);
        s.core_dumped = WCOREDUMP(status);
    }
    return s;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::vector<std::string>& environment) {
    if (argv.empty()) throw std::runtime_error("Process: no program given");
    const std::vector<std::string> env = child_environment(environment);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int err[2];
    // Close-on-exec drops both pipe ends in the new program; the copy that dup2 puts on stderr
    // lacks that flag and stays open.
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("Process: pipe failed");
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) {
        close(err[0]);
        close(err[1]);
        throw std::runtime_error("Process: fork failed");
    }
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect sends no death signal, so the child checks
        // for that here.
        if (getppid() != parent) _exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // The test may have changed signal dispositions; the child starts clean.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(err[1]);
    m_stderr = err[0];
    // Without this, reading from a quiet but running child would block and defeat the timeout in
    // wait_exit.
    fcntl(m_stderr, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
    // No status means not yet reaped, so the pid cannot have passed to another process.
    if (!m_status) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    close(m_stderr);
}

void Process::send_signal(int signal) {
    if (!m_status) kill(m_pid, signal);
}

void Process::read_stderr() {
    char buffer[4096];
    ssize_t n;
    while ((n = read(m_stderr, buffer, sizeof buffer)) > 0) m_stderr_text.append(buffer, size_t(n));
}

std::optional<ExitStatus> Process::wait_exit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!m_status) {
        // Emptying the pipe on each pass keeps a talkative child from blocking on a full pipe and
        // never exiting.
        read_stderr();
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = decode(status);
            break;
        }
        // Tested after waitpid, so a zero timeout still notices a child that has already ended.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Picks up what was written between the last read and the exit.
    read_stderr();
    return m_status;
}

const std::string& Process::stderr_text() {
    read_stderr();
    return m_stderr_text;
}

CommandOutput run_command(const std::string& shell_command) {
    CommandOutput r;
    FILE* pipe = popen((shell_command + " 2>/dev/null </dev/null").c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    // Ends the quoted part, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace test_support
