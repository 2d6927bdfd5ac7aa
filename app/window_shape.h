#pragma once
// Cuts a window to a rounded rectangle.
#include <cstdint>

#include "platform/win32/win32.h"

// (X1, Y1)-(X2, Y2) in the window's own coordinates, corners rounded by a CornerW x CornerH
// ellipse. The window keeps the region; if it refuses it, the region is freed here.
void SetRoundRegion(HWND Handle, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t CornerW,
                    int32_t CornerH);
