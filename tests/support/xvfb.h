#pragma once
// An X server of the test's own: Xvfb on a free display it picks itself.
#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

struct XvfbOptions {
    int width = 1024;
    int height = 768;
    std::vector<std::string> extra_args;  // e.g. {"-extension", "MIT-SHM"}
};

class Xvfb {
public:
    // Starts the server and waits (at most 10 s) until it takes connections. Throws
    // std::runtime_error if it does not come up.
    explicit Xvfb(const XvfbOptions& options = {});
    // Ends the server: SIGTERM, then SIGKILL if it lingers.
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return m_display; }  // ":N"
    pid_t pid() const { return m_pid; }
    // SIGKILL and reap now (a server that dies under its clients); later calls do nothing.
    void kill_now();
    void send_signal(int signal);

private:
    void stop(int first_signal);

    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace test_support
