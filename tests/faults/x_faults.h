#pragma once
// What the fault tests do to a running program's X server from a connection of their own.
#include <cstdint>
#include <string>

#include "platform/desktop/desktop.h"

namespace faults {

// Whether the server offers the extension `name`.
bool has_extension(const std::string& display, const std::string& name);
// What xkill does: the server closes the connection of the client that made `window`.
void kill_client(const std::string& display, uint32_t window);
// Resizes the screen through RandR; returns the size the server then reports.
desktop::Size set_screen_size(const std::string& display, desktop::Size size);

}  // namespace faults
