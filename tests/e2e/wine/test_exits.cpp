// How the Windows program ends under Wine: F10, the messages Windows sends its form, Ctrl+C in
// the console it was started from, and a start-up that fails.
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/wine/wine_launcher.h"

namespace e2e {
namespace {

using WineExit = E2eTest;

void expect_clean_exit(test_support::Process& p) {
    const std::optional<test_support::ExitStatus> status = p.wait_exit(5000ms);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(status->exited) << "signal " << status->signal;
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(p.stderr_text(), "");
}

TEST_F(WineExit, F10EndsItWithStatusZero) {
    start({300, 200});
    // Held until it ends: the program samples the key's state once a tick.
    x->key(test_support::kKeyF10, true);
    expect_clean_exit(*program);
    x->key(test_support::kKeyF10, false);
}

TEST_F(WineExit, CloseAndEndSessionEndItWithStatusZero) {
    for (const char* message : {"close", "endsession"}) {
        SCOPED_TRACE(message);
        start({300, 200});
        EXPECT_EQ(wine().run_to_end(kFormMessageExe, {message}, server->display()).status, 0);
        expect_clean_exit(*program);
    }
}

// On a terminal Wine gives even a GUI program the terminal as its console, and Ctrl+C there
// (SIGINT to the foreground process group) is the console's Ctrl+C.
TEST_F(WineExit, CtrlCInItsConsoleEndsItWithStatusZero) {
    x->move_pointer(300, 200);
    ASSERT_TRUE(eventually([&] { return x->find_window(launcher().window_instance()) == 0; }));
    wine().focus_target(*x, server->display());
    std::vector<std::string> env = wine().environment(server->display());
    test_support::Process terminal(
        {"/usr/bin/script", "--quiet", "--return", "--command",
         "exec " MAGNIFIER_WINDOWS_BUILD "/wine-run " + kMagnifierExe, "/dev/null"},
        env);
    ASSERT_NE(x->wait_for_window(launcher().window_instance(), 10s), 0u) << terminal.stderr_text();
    // script's child is the program, leading the terminal's foreground process group.
    std::ifstream children("/proc/" + std::to_string(terminal.pid()) + "/task/" +
                           std::to_string(terminal.pid()) + "/children");
    pid_t program_pid = 0;
    ASSERT_TRUE(children >> program_pid);
    ASSERT_EQ(kill(-getpgid(program_pid), SIGINT), 0);
    expect_clean_exit(terminal);
}

// Without an X server Wine's display driver cannot start, so the window cannot be made. The
// prefix's server keeps its display: it is ended before and after.
TEST(WineStartUp, AFailureSaysSoInOneLineAndEndsWithStatusOne) {
    wine().server();
    wine().stop();
    const std::unique_ptr<test_support::Process> p = wine().run(kMagnifierExe, {}, ":239");
    const std::optional<test_support::ExitStatus> status = p->wait_exit(60s);
    wine().stop();
    ASSERT_TRUE(status.has_value()) << "hangs without a display";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1);
    const std::string text = p->stderr_text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("magnifier: ", 0), 0u) << text;
}

}  // namespace
}  // namespace e2e
