/*
 * Builds a rounded region and gives it to the window, deleting it only when SetWindowRgn reports
 * failure.
 */
#include "app/window_shape.h"

void SetRoundRegion(HWND Handle, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t CornerW,
                    int32_t CornerH) {
    HRGN Region = CreateRoundRectRgn(X1, Y1, X2, Y2, CornerW, CornerH);
    if (SetWindowRgn(Handle, Region, TRUE) == 0) DeleteObject(Region);
}
