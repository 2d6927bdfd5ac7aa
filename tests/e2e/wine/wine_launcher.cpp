/*
 * Runs the cross build's Windows programs through the wine-run helper, which is told the prefix
 * and the display by environment variables. A test takes the shared X server first; start() then
 * waits for the old magnifier window to go, puts the keyboard focus on the focus target and
 * launches the magnifier. The server, the focus target's process and its window id are kept from
 * one call to the next. stop() forgets the last two but keeps the server, so later programs come
 * up on the same display.
 */
#include "tests/e2e/wine/wine_launcher.h"


#include <cstdio>
#include <cstdlib>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kWineRun = MAGNIFIER_WINDOWS_BUILD "/wine-run";

using test_support::shell_quoted;

}  // namespace

WineLauncher::~WineLauncher() { stop(); }

std::shared_ptr<test_support::Xvfb> WineLauncher::server() {
    if (!m_server) {
        // A server left by an earlier run keeps its display, which is not this one.
        stop();
        m_server = std::make_shared<test_support::Xvfb>();
    }
    return m_server;
}

std::vector<std::string> WineLauncher::environment(const std::string& display) const {
    return {"MAGNIFIER_WINE_PREFIX=" MAGNIFIER_WINE_PREFIX, "MAGNIFIER_WINE_DISPLAY=" + display};
}

// The arguments go straight into an argument vector, so they need no shell quoting, unlike in
// run_to_end(). The caller owns the process.
std::unique_ptr<test_support::Process> WineLauncher::run(const std::string& program,
                                                         const std::vector<std::string>& args,
                                                         const std::string& display) const {
    std::vector<std::string> argv{kWineRun, program};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<test_support::Process>(argv, environment(display));
}

WineLauncher::Output WineLauncher::run_to_end(const std::string& program,
                                              const std::vector<std::string>& args,
                                              const std::string& display) const {
    std::string command = "env";
    for (const std::string& e : environment(display)) command += " " + shell_quoted(e);
    command += " " + shell_quoted(kWineRun) + " " + shell_quoted(program);
    for (const std::string& a : args) command += " " + shell_quoted(a);
    return test_support::run_command(command);
}

test_support::Picture WineLauncher::readout_picture(const std::string& text, uint8_t red,
                                                    uint8_t green, uint8_t blue) {
    const Output drawn = run_to_end(kReadoutPictureExe,
                                    {text, std::to_string(red), std::to_string(green),
                                     std::to_string(blue)},
                                    server()->display());
    test_support::Picture p(150, 150);
    // The program writes 150 rows of 450 bytes, 67500 in all. A failed run or a short output gives
    // an empty picture, so callers check the width before comparing pixels.
    if (drawn.status != 0 || drawn.out.size() != p.bgr.size()) return {};
    p.bgr.assign(drawn.out.begin(), drawn.out.end());
    return p;
}

uint32_t WineLauncher::focus_target(test_support::XClient& x, const std::string& display) {
    // A zero wait only polls: a value means the focus target has ended and must be started again.
    // While it runs, the known window just gets the focus back.
    if (!m_focus_target || m_focus_target->wait_exit(0ms)) {
        m_focus_target = run(kFocusTargetExe, {}, display);
        // The first program of a new prefix waits for Wine to make it.
        m_focus_window = x.wait_for_window("focus_target.exe", 120s);
    }
    if (m_focus_window) x.set_input_focus(m_focus_window);
    return m_focus_window;
}

// The wait for the old window is bounded at 1000 rounds of 5 ms, about 5 s, after which the start
// goes ahead anyway.
std::unique_ptr<test_support::Process> WineLauncher::start(test_support::XClient& x,
                                                           const std::string& display,
                                                           const std::vector<std::string>& args) {
    // Wine takes a killed program's window away a moment after the program goes.
    for (int i = 0; i < 1000 && x.find_window(window_instance()); ++i)
        std::this_thread::sleep_for(5ms);
    focus_target(x, display);
    return run(kMagnifierExe, args, display);
}

void WineLauncher::stop() {
    m_focus_target.reset();
    m_focus_window = 0;
    std::system(("env " + shell_quoted("MAGNIFIER_WINE_PREFIX=" MAGNIFIER_WINE_PREFIX) + " " +
                 shell_quoted(kWineRun) + " --stop")
                    .c_str());
}

// Made on the first call and destroyed at exit, when the destructor ends the prefix's Wine
// processes. That still needs kWineRun, which outlives the instance because it was built earlier.
WineLauncher& wine() {
    static WineLauncher instance;
    return instance;
}

Launcher& launcher() { return wine(); }

}  // namespace e2e
