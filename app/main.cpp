// The entry: the command line (only --help and --version), then the X display, then the form and
// the message loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/diagnostics.h"
#include "app/icon.h"
#include "app/unit1.h"
#include "platform/desktop/x11/x11_desktop.h"
#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"

namespace {

constexpr const char* kUsage =
    "Usage: magnifier [--help | --version]\n"
    "Shows the screen around the mouse pointer enlarged, in a small window that follows it.\n"
    "\n"
    "Keys (they work whichever window has the focus):\n"
    "  F12  held: magnify more\n"
    "  F11  held: magnify less\n"
    "  F10  quit\n";

// 0 to go on, or the exit status for an option that ends the program here.
int handle_command_line(int argc, char** argv) {
    // Going on needs a negative value, because 0 is already the exit status of a successful --help
    // or --version.
    if (argc < 2) return -1;
    const std::string arg = argv[1];
    if (argc == 2 && arg == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && arg == "--version") {
        std::printf("magnifier %s\n", MAGNIFIER_VERSION);
        return 0;
    }
    // A known option gets this far only with something after it, so argv[2] exists; otherwise the
    // first argument is the unknown one.
    const char* bad = (arg == "--help" || arg == "--version") ? argv[2] : argv[1];
    std::fprintf(stderr, "magnifier: unknown argument '%s' (try --help)\n", bad);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = handle_command_line(argc, argv); status >= 0) return status;

    std::string error;
    // This pointer owns the display connection until main returns; set_desktop below gets only the
    // raw pointer. On failure the result is null and `error` holds the text to print.
    std::unique_ptr<desktop::x11::X11Desktop> x11 = desktop::x11::X11Desktop::open(error);
    if (!x11) {
        std::fprintf(stderr, "magnifier: %s\n", error.c_str());
        return 1;
    }
    // An unset and an empty variable both skip the warning, and the program goes on either way.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        std::fputs("magnifier: warning: in a Wayland session only the windows of X11 programs "
                   "can be magnified; others may show black\n",
                   stderr);
    // The desktop must be in place before the form is made, since FormCreate already asks for a
    // screen DC and the screen's size.
    desktop::set_desktop(x11.get());
    win32::set_application_icons(app::application_icons());

    app::install_diagnostics();
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();

    // Cleared while x11 is still alive: it is destroyed on return, and the global pointer must not
    // outlast it.
    desktop::set_desktop(nullptr);
    return 0;
}
