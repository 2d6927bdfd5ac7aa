// The entry on X11: the command line, then the X display, then the form and the message loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/diagnostics_x11.h"
#include "app/icon_x11.h"
#include "app/unit1.h"
#include "platform/desktop/x11/x11_desktop.h"
#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"

int main(int argc, char** argv) {
    if (const auto answer = app::answer_command_line({argv + 1, argv + argc})) {
        std::fputs(answer->text.c_str(), answer->is_error ? stderr : stdout);
        return answer->status;
    }

    std::string error;
    // The form's ticks change nothing of their own while every key is up.
    desktop::x11::X11Options options;
    options.rest_when_quiet = true;
    std::unique_ptr<desktop::x11::X11Desktop> x11 = desktop::x11::X11Desktop::open(error, options);
    if (!x11) {
        std::fprintf(stderr, "magnifier: %s\n", error.c_str());
        return 1;
    }
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        std::fputs("magnifier: warning: in a Wayland session only the windows of X11 programs "
                   "can be magnified; others may show black\n",
                   stderr);
    desktop::set_desktop(x11.get());
    win32::set_application_icons(app::application_icons());

    app::install_diagnostics();
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();

    desktop::set_desktop(nullptr);
    return 0;
}
