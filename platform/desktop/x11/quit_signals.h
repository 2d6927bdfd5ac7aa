#pragma once
// SIGINT and SIGTERM become a byte on a pipe, so the event wait can poll for them beside the
// X connection.

namespace desktop::x11 {

// Installs the handlers (once per process) and returns the pipe's read end.
int quit_signal_fd();
// True (once) if a signal has arrived since the last call; no system call when none has.
bool take_quit_signal();

}  // namespace desktop::x11
