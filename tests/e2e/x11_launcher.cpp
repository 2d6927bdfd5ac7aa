// The X11 program, on a fresh Xvfb for every test.
#include "tests/e2e/launcher.h"

namespace e2e {
namespace {

class X11Launcher : public Launcher {
public:
    std::shared_ptr<test_support::Xvfb> server() override {
        return std::make_shared<test_support::Xvfb>();
    }
    std::unique_ptr<test_support::Process> start(test_support::XClient&,
                                                 const std::string& display,
                                                 const std::vector<std::string>& args) override {
        std::vector<std::string> argv{MAGNIFIER_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<test_support::Process>(
            argv, std::vector<std::string>{"DISPLAY=" + display, "WAYLAND_DISPLAY"});
    }
    std::string window_instance() const override { return "magnifier"; }
};

}  // namespace

Launcher& launcher() {
    static X11Launcher instance;
    return instance;
}

}  // namespace e2e
