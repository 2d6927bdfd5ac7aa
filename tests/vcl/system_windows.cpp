// The application-layer tests' system on Windows: real USER. Moves are seen as the
// WM_WINDOWPOSCHANGING each SetWindowPos sends, through a hook on the test's thread.
#include "tests/vcl/test_form.h"

namespace vcl_test {
namespace {

std::vector<Move>* g_moves = nullptr;

LRESULT CALLBACK watch(int code, WPARAM wparam, LPARAM lparam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && g_moves && call->message == WM_WINDOWPOSCHANGING) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        if (!(pos->flags & SWP_NOMOVE)) g_moves->push_back(Move{pos->x, pos->y});
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

class UserSystem : public System {
public:
    UserSystem() {
        g_moves = &m_moves;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, watch, nullptr, GetCurrentThreadId());
    }
    ~UserSystem() override {
        UnhookWindowsHookEx(m_hook);
        g_moves = nullptr;
        // A quit or close the loop did not take must not reach the next test.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    WindowFacts facts(HWND window) override {
        WindowFacts f;
        GetWindowRect(window, &f.rect);
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        const LONG ex_style = GetWindowLongA(window, GWL_EXSTYLE);
        f.top_most = ex_style & WS_EX_TOPMOST;
        f.popup = style & WS_POPUP;
        f.visible = IsWindowVisible(window);
        char title[256] = {};
        GetWindowTextA(window, title, sizeof title);
        f.title = title;
        return f;
    }
    std::vector<Move> moves() override { return m_moves; }
    void post_close(HWND window) override { PostMessageA(window, WM_CLOSE, 0, 0); }
    void post_quit() override { PostQuitMessage(0); }
    COLORREF pixel(HWND window, int32_t x, int32_t y) override {
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }

private:
    std::vector<Move> m_moves;
    HHOOK m_hook = nullptr;
};

}  // namespace

std::unique_ptr<System> make_system() { return std::make_unique<UserSystem>(); }

}  // namespace vcl_test
