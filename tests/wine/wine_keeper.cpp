// Holds one hidden window until the Wine server ends, so that Wine's desktop and services stay
// up between the test programs instead of starting again for each.
#include <windows.h>

int main() {
    HWND window = CreateWindowExA(0, "STATIC", "wine-keeper", 0, 0, 0, 1, 1, HWND_MESSAGE,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
