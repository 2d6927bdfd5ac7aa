#include "app/diagnostics.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_asked = 0;

void on_usr1(int) { g_asked = 1; }

// How long a request may wait for its answer; the loop wakes this often for nothing else.
constexpr uint32_t kAnswerIntervalMs = 250;

}  // namespace

void install_diagnostics() {
    // Lives as long as the process: the loop's timer list must not lose it before the loop ends.
    static vcl::TTimer* const answer = new vcl::TTimer();
    answer->SetInterval(kAnswerIntervalMs);
    answer->SetOnTimer([](vcl::TObject*) {
        if (!g_asked) return;
        g_asked = 0;
        std::fprintf(stderr, "live objects: %zu\n", win32::live_object_count());
        std::fflush(stderr);
    });
    struct sigaction sa {};
    sa.sa_handler = on_usr1;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

}  // namespace app
