// The application-layer tests' system on Linux: a recording virtual desktop, installed for the
// test's length.
#include "platform/win32/detail.h"
#include "tests/vcl/recording_desktop_linux.h"

namespace vcl_test {
namespace {

// Owns the virtual desktop the application layer runs on and answers the tests' questions from its
// records. The desktop is installed on construction and uninstalled before it is destroyed, so a
// form's window must be made and gone within this object's life.
class DesktopSystem : public System {
public:
    DesktopSystem() { desktop::set_desktop(&m_desk); }
    ~DesktopSystem() override { desktop::set_desktop(nullptr); }

    WindowFacts facts(HWND window) override {
        const desktop::VirtualWindow& w = of(window);
        return WindowFacts{RECT{w.rect.x, w.rect.y, w.rect.x + w.rect.w, w.rect.y + w.rect.h},
                           w.attributes.top_most, w.attributes.borderless, w.visible,
                           w.attributes.title};
    }
    std::vector<Move> moves() override { return m_desk.moves; }
    void post_close(HWND window) override {
        // Stamped with the present virtual time, so the close is already due when posted.
        m_desk.post_close(m_desk.elapsed(), win32::detail::window(window)->id);
    }
    void post_quit() override { m_desk.post_quit(m_desk.elapsed()); }
    COLORREF pixel(HWND window, int32_t x, int32_t y) override {
        const auto p = of(window).pixel(x, y);
        // The pixel's bytes lie blue, green, red, hence the reversed indices.
        return RGB(p[2], p[1], p[0]);
    }

private:
    const desktop::VirtualWindow& of(HWND window) {
        // The handle must belong to a live window, as the lookup's result is dereferenced
        // unchecked.
        return *m_desk.window(win32::detail::window(window)->id);
    }

    RecordingDesktop m_desk;
};

}  // namespace

std::unique_ptr<System> make_system() { return std::make_unique<DesktopSystem>(); }

}  // namespace vcl_test
