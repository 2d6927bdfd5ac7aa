/*
 * Keeps one process-wide desktop pointer, null until set_desktop() stores one.
 */
#include "platform/desktop/desktop.h"

namespace desktop {

namespace {
Desktop* g_current = nullptr;
}

Desktop* current_desktop() { return g_current; }

void set_desktop(Desktop* desktop) { g_current = desktop; }

}  // namespace desktop
