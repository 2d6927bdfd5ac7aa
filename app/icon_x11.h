#pragma once
// The application icon, a magnifying glass, carried in the binary in the sizes the desktop shows.
#include <vector>

#include "platform/desktop/desktop.h"

namespace app {

// The icon at 16, 32, 48 and 64 pixels, smallest first (for the window's _NET_WM_ICON).
std::vector<desktop::Icon> application_icons();

}  // namespace app
