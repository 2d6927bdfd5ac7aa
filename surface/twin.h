#pragma once
// TWin: the off-screen 24-bit picture every frame is built in. A top-down DIB section that stays
// selected into the surface's own memory DC, drawn on through GDI (MemDC) and byte by byte (Bits).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/win32.h"

namespace surface {

// Shape kinds of DrawShape.
constexpr int32_t ShapeEllipse = 0;
constexpr int32_t ShapeRoundRect = 1;
constexpr int32_t ShapeRectangle = 2;
constexpr int32_t ShapeInvert = 3;
constexpr int32_t ShapeRoundRectX1Y1 = 4;
constexpr int32_t ShapePie = 5;
constexpr int32_t ShapeChord = 6;
constexpr int32_t ShapeRoundRectTenth = 7;
constexpr int32_t ShapeRoundRectFifth = 8;
constexpr int32_t ShapeRoundRectHalf = 9;

// Fill styles of DrawShape.
constexpr int32_t FillHollow = 0;
constexpr int32_t FillSolid = 1;
constexpr int32_t FillHorizontal = 2;
constexpr int32_t FillVertical = 3;
constexpr int32_t FillCross = 4;
constexpr int32_t FillFDiagonal = 5;
constexpr int32_t FillBDiagonal = 6;
constexpr int32_t FillDiagCross = 7;
constexpr int32_t FillHorizontalOpaque = 8;
constexpr int32_t FillVerticalOpaque = 9;
constexpr int32_t FillCrossOpaque = 10;
constexpr int32_t FillFDiagonalOpaque = 11;
constexpr int32_t FillBDiagonalOpaque = 12;
constexpr int32_t FillDiagCrossOpaque = 13;
constexpr int32_t FillBands = 14;

// Effects of WriteText.
constexpr int32_t Measure = -1;
constexpr int32_t Plain = 0;
constexpr int32_t Shadow = 1;
constexpr int32_t DiagonalOutline = 2;
constexpr int32_t EdgeAndShadow = 3;
constexpr int32_t ExtrudeDown = 4;
constexpr int32_t ExtrudeDownRight = 5;
constexpr int32_t ExtrudeDownLeft = 6;
constexpr int32_t ExtrudeWedge = 7;
constexpr int32_t Halo = 8;

class TWin {
public:
    TWin(int32_t Width, int32_t Height);  // Create
    virtual ~TWin();                      // Destroy
    TWin(const TWin&) = delete;
    TWin& operator=(const TWin&) = delete;

    void Present(HDC DC, int32_t Mode, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t AreaW,
                 int32_t AreaH);
    int32_t ProbePixel(int32_t X, int32_t Y);
    int32_t ProbedGreen();
    int32_t ProbedRed();

    void FillBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t R, int32_t G, int32_t B,
                 int32_t Level);
    void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t R, int32_t G, int32_t B,
                  int32_t Level);

    void DrawShape(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                   int32_t X4, int32_t Y4, int32_t Kind, int32_t FillStyle, int32_t PenWidth,
                   int32_t PenR, int32_t PenG, int32_t PenB, int32_t FillR, int32_t FillG,
                   int32_t FillB);

    int32_t WriteText(std::string Text, int32_t Effect, int32_t Depth, int32_t X, int32_t Y,
                      int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t R1,
                      int32_t G1, int32_t B1, int32_t R2, int32_t G2, int32_t B2, int32_t Align,
                      int32_t CharExtra, int32_t FontStyle, int32_t FontWidth, int32_t FontHeight,
                      float Angle, int32_t Weight, std::string FaceName);

    // Fields, in this order; the application and tests read them.
    BITMAPINFOHEADER BitmapInfo{};
    HBITMAP Bitmap = nullptr;
    uint8_t* Bits = nullptr;
    uint8_t* RunAddr = nullptr;
    HDC MemDC = nullptr;
    int32_t RowBytes = 0;
    uint8_t* ProbeAddr = nullptr;
    int32_t PixelStep = 0;

private:
    // The surface's height, the absolute value of biHeight.
    int32_t surface_height() const {
        return BitmapInfo.biHeight < 0 ? int32_t(0u - uint32_t(BitmapInfo.biHeight))
                                       : BitmapInfo.biHeight;
    }
    // Whether (X, Y) is a pixel of the surface; a surface without pixels has none.
    bool contains(int32_t X, int32_t Y) const {
        return Bits != nullptr && X >= 0 && X < BitmapInfo.biWidth && Y >= 0 &&
               Y < surface_height();
    }
    // First byte of pixel (X, Y), which the caller has checked or clamped.
    uint8_t* pixel_address(int32_t X, int32_t Y) const {
        return Bits + ptrdiff_t(Y) * RowBytes + ptrdiff_t(3) * X;
    }
};

}  // namespace surface
