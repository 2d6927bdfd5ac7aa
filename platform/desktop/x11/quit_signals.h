#pragma once
// SIGINT and SIGTERM become a byte on a pipe, so the event wait can poll for them beside the
// X connection.

namespace desktop::x11 {

// Installs the handlers (once per process) and returns the pipe's read end.
int quit_signal_fd();
// Empties the pipe; true if a signal had arrived.
bool take_quit_signal();

}  // namespace desktop::x11
