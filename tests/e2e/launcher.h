#pragma once
// What an end-to-end test program runs, and on which X server. Each test program links one
// definition of launcher(): the X11 program, on a server of each test's own; or the Windows
// program under Wine, where all tests share one server (a Wine prefix keeps the display it
// started on, and making one costs seconds).
#include <memory>
#include <string>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace e2e {

class Launcher {
public:
    virtual ~Launcher() = default;
    // The server the next test runs on.
    virtual std::shared_ptr<test_support::Xvfb> server() = 0;
    // Starts the magnifier with `args` on `display`, where `x` is the test's client; when it
    // returns, keys the test presses through `x` reach the program.
    virtual std::unique_ptr<test_support::Process> start(
        test_support::XClient& x, const std::string& display,
        const std::vector<std::string>& args) = 0;
    // The WM_CLASS instance of the magnifier's window.
    virtual std::string window_instance() const = 0;
    // The overlay's readout of `text` over one colour, drawn by the program's platform (150 x
    // 150); an empty picture when it cannot be drawn.
    virtual test_support::Picture readout_picture(const std::string& text, uint8_t red,
                                                  uint8_t green, uint8_t blue) = 0;
};

Launcher& launcher();

}  // namespace e2e
