#pragma once
// The Windows program of the cross build under Wine, on one Xvfb that every test of the program
// shares, in a Wine prefix of this build's own. Keys reach Wine only through its own windows, so
// a focus target (a Windows window of ours) holds the keyboard focus while the magnifier runs.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/launcher.h"

namespace e2e {

// The cross build's Windows programs.
inline const std::string kMagnifierExe = MAGNIFIER_WINDOWS_BUILD "/app/magnifier.exe";
inline const std::string kFocusTargetExe = MAGNIFIER_WINDOWS_BUILD "/tests/e2e/wine/focus_target.exe";
inline const std::string kFormMessageExe = MAGNIFIER_WINDOWS_BUILD "/tests/e2e/wine/form_message.exe";
inline const std::string kReadoutPictureExe =
    MAGNIFIER_WINDOWS_BUILD "/tests/e2e/wine/readout_picture.exe";

class WineLauncher : public Launcher {
public:
    ~WineLauncher() override;
    std::shared_ptr<test_support::Xvfb> server() override;
    // Waits until the previous test's window is gone, gives the focus target the focus, then
    // starts the magnifier.
    std::unique_ptr<test_support::Process> start(test_support::XClient& x,
                                                 const std::string& display,
                                                 const std::vector<std::string>& args) override;
    std::string window_instance() const override { return "magnifier.exe"; }
    // Drawn by the system's GDI under Wine, on the shared server.
    test_support::Picture readout_picture(const std::string& text, uint8_t red, uint8_t green,
                                          uint8_t blue) override;

    // What wine-run needs to run a program on `display`.
    std::vector<std::string> environment(const std::string& display) const;
    // `program` (a Windows program) under Wine on `display`.
    std::unique_ptr<test_support::Process> run(const std::string& program,
                                               const std::vector<std::string>& args,
                                               const std::string& display) const;
    // The same to its end: its status and what it wrote to standard output.
    using Output = test_support::CommandOutput;
    Output run_to_end(const std::string& program, const std::vector<std::string>& args,
                      const std::string& display) const;
    // Starts the focus target unless it runs, and gives it the keyboard focus; its X window.
    uint32_t focus_target(test_support::XClient& x, const std::string& display);
    // Ends every Wine process of the prefix; the next program starts its server again.
    void stop();

private:
    std::shared_ptr<test_support::Xvfb> m_server;
    std::unique_ptr<test_support::Process> m_focus_target;
    uint32_t m_focus_window = 0;
};

WineLauncher& wine();

}  // namespace e2e
