// The X11 program, on a fresh Xvfb for every test.
#include "tests/e2e/launcher.h"

#include <cstring>

#include "tests/e2e/readout.h"

namespace e2e {
namespace {

// Holds no state between calls, so the single instance can serve every test.
class X11Launcher : public Launcher {
public:
    std::shared_ptr<test_support::Xvfb> server() override {
        return std::make_shared<test_support::Xvfb>();
    }
    // The client is left unnamed because no focus target is needed here: the program is simply
    // started on the given display.
    std::unique_ptr<test_support::Process> start(test_support::XClient&,
                                                 const std::string& display,
                                                 const std::vector<std::string>& args) override {
        std::vector<std::string> argv{MAGNIFIER_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<test_support::Process>(
            argv, std::vector<std::string>{"DISPLAY=" + display, "WAYLAND_DISPLAY"});
    }
    std::string window_instance() const override { return "magnifier"; }
    // Our own layer draws for the X11 program: the same call in this process.
    test_support::Picture readout_picture(const std::string& text, uint8_t red, uint8_t green,
                                          uint8_t blue) override {
        surface::TWin s(150, 150);
        test_support::Picture p(150, 150);
        draw_readout(s, text, red, green, blue);
        // Copied row by row, since the surface's RowBytes need not equal the picture's stride; one
        // block copy would shear the image if they differed.
        for (int32_t y = 0; y < 150; ++y)
            std::memcpy(p.bgr.data() + y * p.stride(), s.Bits + y * s.RowBytes, size_t(p.stride()));
        return p;
    }
};

}  // namespace

// The Wine launcher defines this same function, so a test program links just one of the two, and
// that choice decides which platform the shared tests drive.
Launcher& launcher() {
    static X11Launcher instance;
    return instance;
}

}  // namespace e2e
