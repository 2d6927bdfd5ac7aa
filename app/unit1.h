#pragma once
// The magnifier's window: the form, its timer, its four handlers, and the module's state.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"
#include "surface/twin.h"

class TForm1 : public vcl::TForm {
public:
    TForm1();  // reads the stored settings

    vcl::TTimer* Timer1 = nullptr;

    void Timer1Timer(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
};

// The form's stored settings, read when the form is made.
extern const vcl::TFormSettings<TForm1> Form1Settings;

// Module state. All of it starts zero, empty or null; the handlers read and write it on the
// loop's thread.
extern TForm1* Form1;
extern int32_t Zoom;         // 0..48; the source square's side is 100 - 2 * Zoom
extern int32_t HoldCount;    // paints with a zoom key down, shared by F11 and F12
extern int32_t MouseX;       // cursor sampled by the latest tick
extern int32_t MouseY;
extern int32_t HalfScreenW;  // half the primary screen, remainder dropped
extern int32_t HalfScreenH;
extern int32_t CellSize;     // side of the centre cell
extern int32_t CentreBlue;   // blue byte of the probed centre pixel
extern std::string Readout;  // the centre pixel's colour as text
extern std::unique_ptr<surface::TWin> Surface;
extern HDC ScreenDC;
