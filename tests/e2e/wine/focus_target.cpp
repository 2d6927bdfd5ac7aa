// A plain Windows window for the end-to-end tests under Wine, which sees keys only while one of
// its own windows has the focus (the magnifier never takes it). Solid magenta, shown activated,
// until it is closed or killed: focus_target [X Y WIDTH HEIGHT] (default: the bottom-right
// corner of a 1024 x 768 screen, away from what the tests magnify).
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
    int x = 1000, y = 744, w = 24, h = 24;
    if (argc == 5) {
        x = std::atoi(argv[1]);
        y = std::atoi(argv[2]);
        w = std::atoi(argv[3]);
        h = std::atoi(argv[4]);
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    wc.lpszClassName = "FocusTarget";
    if (!RegisterClassA(&wc)) return 1;
    HWND window = CreateWindowExA(0, wc.lpszClassName, "focus target", WS_POPUP, x, y, w, h,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
