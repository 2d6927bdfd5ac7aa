#pragma once
// A child program for tests: started with a chosen environment, its stderr captured, every wait
// bounded, and killed when the object goes.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ExitStatus {
    bool exited = false;  // ended by exit(); `code` holds its status
    int code = 0;
    int signal = 0;  // else the signal that ended it
    bool core_dumped = false;
};

class Process {
public:
    // `argv[0]` is the program's path. `environment` changes the inherited environment:
    // "NAME=VALUE" sets a variable, "NAME" removes it. Throws std::runtime_error if it cannot
    // start. The child dies with the test (PR_SET_PDEATHSIG).
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }
    void send_signal(int signal);
    // How it ended, once it has ended within `timeout`; nullopt while it still runs.
    std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout);
    // Everything it wrote to stderr so far.
    const std::string& stderr_text();

private:
    void read_stderr();

    pid_t m_pid = -1;
    int m_stderr = -1;
    std::string m_stderr_text;
    std::optional<ExitStatus> m_status;
};

// A shell command run to its end, stdin empty, stderr dropped: its status (-1 when it did not
// exit) and all it wrote to stdout.
struct CommandOutput {
    int status = -1;
    std::string out;
};
CommandOutput run_command(const std::string& shell_command);

// `s` as one word for the shell.
std::string shell_quoted(const std::string& s);

}  // namespace test_support
