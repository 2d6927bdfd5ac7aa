#pragma once
// A window into the running program for soak tests: on SIGUSR1 it writes one line,
// "live objects: N", to stderr, N being the drawing layer's live GDI objects and device contexts.

namespace app {

// Installs the SIGUSR1 handler and the application's idle hook that answers it. The handler only
// raises a flag; the line is written on the loop's thread, where the count may be read. Call once,
// before the loop runs.
void install_diagnostics();

}  // namespace app
