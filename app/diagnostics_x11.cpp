#include "app/diagnostics_x11.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_asked = 0;

void on_usr1(int) { g_asked = 1; }

}  // namespace

void install_diagnostics() {
    // Answered between two events of the loop (at the latest after the next 10 ms tick), so
    // the request adds no wake-up and no X traffic of its own.
    vcl::Application->OnIdle = [](vcl::TObject*) {
        if (!g_asked) return;
        g_asked = 0;
        std::fprintf(stderr, "live objects: %zu\n", win32::live_object_count());
        std::fflush(stderr);
    };
    struct sigaction sa {};
    sa.sa_handler = on_usr1;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

}  // namespace app
