#include "app/unit1.h"

#include <cmath>

#include "app/cursor.h"
#include "app/keys.h"
#include "app/window_shape.h"

const vcl::TFormSettings<TForm1> Form1Settings = {
    .Left = 224,
    .Top = 116,
    .ClientWidth = 150,
    .ClientHeight = 150,
    .BorderStyle = vcl::bsNone,
    .Caption = "Form1",
    .Color = vcl::clBtnFace,
    .FormStyle = vcl::fsStayOnTop,
    .Font = {.Charset = DEFAULT_CHARSET,
             .Color = vcl::clWindowText,
             .Height = -11,
             .Name = "MS Sans Serif",
             .Style = 0},
    .OldCreateOrder = false,
    .PixelsPerInch = 96,
    .TextHeight = 13,
    .OnCreate = &TForm1::FormCreate,
    .OnDestroy = &TForm1::FormDestroy,
    .OnPaint = &TForm1::FormPaint,
    .Timers = {{.Field = &TForm1::Timer1,
                .Interval = 10,
                .Enabled = true,
                .OnTimer = &TForm1::Timer1Timer}},
};

TForm1* Form1 = nullptr;
int32_t Zoom = 0;
int32_t HoldCount = 0;
int32_t MouseX = 0;
int32_t MouseY = 0;
int32_t HalfScreenW = 0;
int32_t HalfScreenH = 0;
int32_t CellSize = 0;
int32_t CentreBlue = 0;
std::string Readout;
std::unique_ptr<surface::TWin> Surface;
HDC ScreenDC = nullptr;

TForm1::TForm1() { load(*this, Form1Settings); }

void TForm1::FormCreate(vcl::TObject*) {
    HoldCount = 0;
    Zoom = 37;
    Surface = std::make_unique<surface::TWin>(150, 150);
    ScreenDC = GetDC(nullptr);
    HalfScreenW = vcl::Screen->Width() / 2;
    HalfScreenH = vcl::Screen->Height() / 2;
    SetRoundRegion(Form1->Handle(), 0, 0, 150, 150, 5, 5);
}

void TForm1::FormDestroy(vcl::TObject*) {
    ReleaseDC(nullptr, ScreenDC);
    Surface.reset();
}

// The tick: F10 ends the program after this tick; the window goes beside the cursor (below and
// right of it in the upper-left quarter, above or left past the middle) and paints at once.
void TForm1::Timer1Timer(vcl::TObject*) {
    if (F10Down()) vcl::Application->Terminate();
    MouseX = CursorX();
    MouseY = CursorY();
    if (MouseX > HalfScreenW)
        Form1->SetLeft(MouseX - 300);
    else
        Form1->SetLeft(MouseX + 100);
    if (MouseY > HalfScreenH)
        Form1->SetTop(MouseY - 300);
    else
        Form1->SetTop(MouseY + 100);
    Form1->Paint();
}

// The frame: the zoom keys, the clear, the screen square around the cursor stretched to the
// surface, the overlay (readout of the pixel up and left of the cursor, the centre cell marking
// it, the border), and the present.
void TForm1::FormPaint(vcl::TObject*) {
    if (F12Down()) {
        HoldCount = HoldCount + 1;
        if (HoldCount > 6) {
            HoldCount = 0;
            Zoom = Zoom + 1;
            if (Zoom > 48) Zoom = 48;
        }
    }
    if (F11Down()) {
        HoldCount = HoldCount + 1;
        if (HoldCount > 6) {
            HoldCount = 0;
            Zoom = Zoom - 1;
            if (Zoom < 0) Zoom = 0;
        }
    }
    Surface->FillBox(0, 0, 150, 150, 0, 0, 0, 128);
    const int32_t Side = 100 - 2 * Zoom;
    StretchBlt(Surface->MemDC, 0, 0, 150, 150, ScreenDC, MouseX + Zoom - 50, MouseY + Zoom - 50,
               Side, Side, SRCCOPY);
    // The probe reads the pixel memory directly: whatever GDI still holds back must land first.
    GdiFlush();
    CentreBlue = Surface->ProbePixel(74, 74);
    const int32_t Red = Surface->ProbedRed();
    const int32_t Green = Surface->ProbedGreen();
    Readout = "r" + std::to_string(Red) + " g" + std::to_string(Green) + " b" +
              std::to_string(CentreBlue);
    Surface->WriteText(Readout, surface::ExtrudeDown, 1, 30, 130, -1, -1, -1, -1, 0, 64, 0, 0, 0, 0,
                       -1, -1, -1, 0, 0, 0.0f, 0, "");
    // One screen pixel's magnified size, rounded half to even (the default rounding mode).
    CellSize = int32_t(std::nearbyint(150.0 / double(100 - 2 * Zoom)));
    Surface->DrawLine(74, 74, 74 - CellSize, 74, 0, 0, 64, 128);
    Surface->DrawLine(74 - CellSize, 74, 74 - CellSize, 74 - CellSize, 0, 64, 0, 128);
    Surface->DrawLine(74 - CellSize, 74 - CellSize, 74, 74 - CellSize, 64, 0, 0, 128);
    Surface->DrawLine(74, 74 - CellSize, 74, 74, 0, 64, 0, 128);
    Surface->DrawShape(0, 0, 149, 149, 5, 5, 5, 5, surface::ShapeRoundRect, surface::FillHollow, 1,
                       128, 128, 128, 0, 0, 0);
    Surface->Present(Form1->Canvas()->Handle(), 0, 0, 0, 0, 0, 0, 0);
}
