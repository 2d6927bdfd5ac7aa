#include "app/cursor.h"

#include "platform/win32/win32.h"

namespace {
// When the pointer cannot be read, the last position read stands, so the window stays put.
POINT g_last{0, 0};

POINT sample() {
    POINT p;
    if (GetCursorPos(&p)) g_last = p;
    return g_last;
}
}  // namespace

int32_t CursorX() { return sample().x; }
int32_t CursorY() { return sample().y; }
