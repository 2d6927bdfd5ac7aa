// The entry on Windows: a GUI program (no console window opens), so what it has to say goes where
// its output was sent, else to the console it was started from, else into a message box.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/unit1.h"
#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"

namespace {

// Whether the program shares the console of the process that started it (a command prompt):
// then Ctrl+C and Ctrl+Break there reach it, and its messages can be printed there.
bool g_console = false;

// Output redirected to a file or a pipe first; then the console of the parent process; then a box.
void report(const std::string& text, bool is_error) {
    const HANDLE redirected = GetStdHandle(is_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (redirected && redirected != INVALID_HANDLE_VALUE &&
        GetFileType(redirected) != FILE_TYPE_UNKNOWN &&
        WriteFile(redirected, text.data(), DWORD(text.size()), &written, nullptr))
        return;
    if (g_console) {
        if (FILE* out = std::fopen("CONOUT$", "w")) {
            std::fputs(text.c_str(), out);
            std::fclose(out);
            return;
        }
    }
    MessageBoxA(nullptr, text.c_str(), "Magnifier",
                MB_OK | MB_SETFOREGROUND | (is_error ? MB_ICONERROR : MB_ICONINFORMATION));
}

int fail(const char* what) {
    report(std::string("magnifier: ") + what + "\n", true);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    g_console = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (const auto answer = app::answer_command_line({argv + 1, argv + argc})) {
        report(answer->text, answer->is_error);
        return answer->status;
    }

    // The form reads the screen through this DC; without one there is nothing to magnify.
    if (HDC screen = GetDC(nullptr)) {
        ReleaseDC(nullptr, screen);
    } else {
        return fail("cannot read the screen (no screen device context)");
    }
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    if (!Form1->HandleAllocated()) {
        vcl::Application->Initialize();
        return fail("cannot create its window");
    }
    vcl::Application->Run();
    return 0;
}
