#include "app/keys.h"

#include "platform/win32/win32.h"

// The top bit of the state says "down now"; the "pressed since" bit is ignored.
bool F10Down() { return GetAsyncKeyState(VK_F10) < 0; }
bool F11Down() { return GetAsyncKeyState(VK_F11) < 0; }
bool F12Down() { return GetAsyncKeyState(VK_F12) < 0; }
