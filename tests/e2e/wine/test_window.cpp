// The Windows program's window is a tool window: above the others from its creation, never
// taking the focus from what the user types in, with no taskbar button.
#include <sstream>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/wine/wine_launcher.h"

namespace e2e {
namespace {

using WineWindow = E2eTest;

// Win32's documented style bits.
constexpr uint32_t kWsExTopmost = 0x00000008, kWsExToolWindow = 0x00000080,
                   kWsExAppWindow = 0x00040000, kWsPopup = 0x80000000, kWsCaption = 0x00C00000;

struct Styles {
    uint32_t ex_style = 0, style = 0;
    int foreground = -1;
};

Styles form_styles(const std::string& display) {
    const WineLauncher::Output r = wine().run_to_end(kFormMessageExe, {"styles"}, display);
    Styles s;
    std::istringstream in(r.out);
    in >> std::hex >> s.ex_style >> s.style >> std::dec >> s.foreground;
    return s;
}

TEST_F(WineWindow, ATopMostToolWindowThatLeavesTheFocusWhereItWas) {
    start({100, 100});
    const uint32_t focus = x->input_focus();
    ASSERT_NE(focus, 0u);
    ASSERT_TRUE(moves_to({100, 100}, {200, 200}));
    for (const Point& p : {Point{700, 100}, Point{700, 600}, Point{100, 600}}) {
        ASSERT_TRUE(moves_to(p, {p.x > 512 ? p.x - 300 : p.x + 100, p.y > 384 ? p.y - 300 : p.y + 100}));
        EXPECT_EQ(x->input_focus(), focus) << p.x << "," << p.y;
    }
    EXPECT_TRUE(x->override_redirect(window)) << "shown activated: Wine hands such windows to the window manager";

    const Styles s = form_styles(server->display());
    EXPECT_TRUE(s.ex_style & kWsExTopmost) << std::hex << s.ex_style;
    EXPECT_TRUE(s.ex_style & kWsExToolWindow) << std::hex << s.ex_style;
    EXPECT_FALSE(s.ex_style & kWsExAppWindow) << std::hex << s.ex_style;
    EXPECT_TRUE(s.style & kWsPopup) << std::hex << s.style;
    EXPECT_FALSE(s.style & kWsCaption) << std::hex << s.style;
    EXPECT_EQ(s.foreground, 0);
}

}  // namespace
}  // namespace e2e
