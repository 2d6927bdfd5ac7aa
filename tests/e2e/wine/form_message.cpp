// Plays Windows towards the running magnifier's form (class "TForm", caption "Form1"):
//   form_message close        posts WM_CLOSE, as the taskbar or Alt+F4 would
//   form_message endsession   WM_QUERYENDSESSION then WM_ENDSESSION, as at log-off
//   form_message styles       prints the extended style, the style and whether the form is
//                             the foreground window, as "EXSTYLE STYLE FOREGROUND" (hex, hex, 0/1)
// Status 0 when done, 1 when there is no such form, 2 for anything else.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HWND form = FindWindowA("TForm", "Form1");
    if (!form) return 1;
    if (std::strcmp(argv[1], "close") == 0) return PostMessageA(form, WM_CLOSE, 0, 0) ? 0 : 2;
    if (std::strcmp(argv[1], "endsession") == 0) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(form, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer);
        // The form may end its process before it returns: no answer is an answer.
        SendMessageTimeoutA(form, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 2000, &answer);
        return 0;
    }
    if (std::strcmp(argv[1], "styles") == 0) {
        std::printf("%08lx %08lx %d\n", static_cast<unsigned long>(GetWindowLongA(form, GWL_EXSTYLE)),
                    static_cast<unsigned long>(GetWindowLongA(form, GWL_STYLE)),
                    GetForegroundWindow() == form ? 1 : 0);
        return 0;
    }
    return 2;
}
