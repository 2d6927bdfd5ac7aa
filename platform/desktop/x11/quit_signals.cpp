#include "platform/desktop/x11/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace desktop::x11 {

namespace {

int g_pipe[2] = {-1, -1};
// Checked without a system call; the pipe only wakes a sleeping poll.
volatile sig_atomic_t g_arrived = 0;

void on_quit_signal(int) {
    const int saved = errno;
    g_arrived = 1;
    const char byte = 1;
    ssize_t ignored = write(g_pipe[1], &byte, 1);  // a full pipe already says "quit"
    (void)ignored;
    errno = saved;
}

void install() {
    if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A dead server must show up as a broken connection, not kill us with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int quit_signal_fd() {
    static std::once_flag once;
    std::call_once(once, install);
    return g_pipe[0];
}

bool take_quit_signal() {
    if (!g_arrived) return false;
    g_arrived = 0;
    char buffer[64];
    while (read(quit_signal_fd(), buffer, sizeof buffer) > 0) {
    }
    return true;
}

}  // namespace desktop::x11
