#pragma once
// The application layer: components, forms, timers, the screen and the application object with
// its message loop, after the class library the magnifier was written for. One thread: every
// handler runs on the thread that calls TApplication::Run.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32.h"

namespace vcl {

// The clock the loop and the timers run on.
using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TColor = int32_t;
// System colours name an entry of the colour scheme (0x80000000 | COLOR_xxx).
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clWindowText = TColor(0x80000008);
// The RGB value of a colour (a system colour resolved through the fixed scheme below).
COLORREF ColorToRGB(TColor color);

// A component may own others; the owner frees them when it is destroyed.
class TComponent : public TObject {
public:
    TComponent() = default;
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Takes ownership of `component` and returns it.
    template <class T>
    T* InsertComponent(std::unique_ptr<T> component) {
        T* raw = component.get();
        m_components.push_back(std::move(component));
        return raw;
    }

private:
    std::vector<std::unique_ptr<TComponent>> m_components;
};

// When a timer's next tick is due, the rule of every TTimer: `interval` after the tick that was
// due at `previous`, so that ticks do not drift; when that time has passed by `now` (the tick
// ended late), `interval` after `now`, so that missed ticks are dropped rather than fired in a
// burst.
TimePoint next_due(TimePoint previous, TimePoint now, Clock::duration interval);

// Fires OnTimer every Interval milliseconds while Enabled, Interval > 0 and OnTimer is set,
// due by next_due.
class TTimer : public TComponent {
public:
    TTimer();
    ~TTimer() override;

    uint32_t Interval() const { return m_interval; }
    void SetInterval(uint32_t value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    const TNotifyEvent& OnTimer() const { return m_on_timer; }
    void SetOnTimer(TNotifyEvent handler);

    // For the loop: whether the timer is armed, and when it is due.
    bool armed() const { return m_enabled && m_interval > 0 && bool(m_on_timer); }
    TimePoint due() const { return m_due; }
    // Runs OnTimer (through the application's exception handler) and sets the next due time by
    // the rule above, unless the handler changed the timer itself.
    void fire();

private:
    void rearm();

    uint32_t m_interval = 1000;
    bool m_enabled = true;
    TNotifyEvent m_on_timer;
    TimePoint m_due{};
    uint32_t m_generation = 0;  // moves on whenever the timer is re-armed
};


class TControl : public TComponent {
public:
    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Each moves the window at once when it exists; the value it already has does nothing.
    void SetLeft(int32_t value);
    void SetTop(int32_t value);

protected:
    void set_bounds(int32_t left, int32_t top, int32_t width, int32_t height);
    // Follows a change of Left or Top (a windowed control moves its window).
    virtual void bounds_changed() {}

private:
    int32_t m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;
    // The window, made on first use.
    HWND Handle();
    bool HandleAllocated() const { return m_handle != nullptr; }

protected:
    virtual HWND create_window() = 0;
    void destroy_handle();
    void bounds_changed() override;

private:
    HWND m_handle = nullptr;
};

class TCanvas : public TObject {
public:
    explicit TCanvas(TWinControl& control) : m_control(control) {}
    ~TCanvas() override { release(); }
    // A DC for the control's client area, obtained on first use and kept until release(): the
    // paint path and the handlers draw through the same one.
    HDC Handle();
    void release();

private:
    TWinControl& m_control;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

enum TFormBorderStyle { bsNone, bsSizeable };
enum TFormStyle { fsNormal, fsStayOnTop };

struct TFontSettings {
    int32_t Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    int32_t Height = -11;
    const char* Name = "MS Sans Serif";
    uint32_t Style = 0;  // bit set of fsBold, fsItalic, ...: none is used
};

// A form's stored description: its settings, the handlers bound to its events and the timers
// it owns, each with the form's field that refers to it.
template <class Form>
struct TTimerSettings {
    TTimer* Form::*Field = nullptr;
    uint32_t Interval = 1000;
    bool Enabled = true;
    void (Form::*OnTimer)(TObject*) = nullptr;
};

template <class Form>
struct TFormSettings {
    int32_t Left = 0, Top = 0;
    int32_t ClientWidth = 0, ClientHeight = 0;
    TFormBorderStyle BorderStyle = bsSizeable;
    const char* Caption = "";
    TColor Color = clBtnFace;
    TFormStyle FormStyle = fsNormal;
    TFontSettings Font;
    bool OldCreateOrder = false;
    int32_t PixelsPerInch = 96;
    int32_t TextHeight = 13;
    void (Form::*OnCreate)(TObject*) = nullptr;
    void (Form::*OnDestroy)(TObject*) = nullptr;
    void (Form::*OnPaint)(TObject*) = nullptr;
    std::vector<TTimerSettings<Form>> Timers;
};

class TCustomForm : public TWinControl {
public:
    TCustomForm();
    ~TCustomForm() override;

    int32_t ClientWidth() const { return Width(); }
    int32_t ClientHeight() const { return Height(); }
    TFormBorderStyle BorderStyle() const { return m_border_style; }
    TFormStyle FormStyle() const { return m_form_style; }
    const std::string& Caption() const { return m_caption; }
    TColor Color() const { return m_color; }
    const TFontSettings& Font() const { return m_font; }
    bool OldCreateOrder() const { return m_old_create_order; }
    // The form was laid out at this density; sizes stay in device pixels whatever the display's.
    int32_t PixelsPerInch() const { return m_pixels_per_inch; }
    int32_t TextHeight() const { return m_text_height; }

    TNotifyEvent OnCreate, OnDestroy, OnPaint;

    TCanvas* Canvas() { return &m_canvas; }
    // Runs OnPaint at once and returns after it.
    void Paint();
    void Show();

    // For the application: the paint path of an expose (erase with Color, then Paint), and the
    // creation and destruction events. Each event runs once, through the application's
    // exception handler.
    void paint_message();
    void DoCreate();
    void DoDestroy();

protected:
    // Reads the stored description: settings, events, timers.
    template <class Form>
    void load(Form& self, const TFormSettings<Form>& settings);
    HWND create_window() override;

private:
    template <class Form>
    void apply(const TFormSettings<Form>& s);

    TCanvas m_canvas{*this};
    TFormBorderStyle m_border_style = bsSizeable;
    TFormStyle m_form_style = fsNormal;
    std::string m_caption;
    TColor m_color = clBtnFace;
    TFontSettings m_font;
    bool m_old_create_order = false;
    int32_t m_pixels_per_inch = 96;
    int32_t m_text_height = 13;
    bool m_created = false;
    bool m_destroyed = false;
};

class TForm : public TCustomForm {};

template <class Form>
void TCustomForm::apply(const TFormSettings<Form>& s) {
    // Without a border the client area is the whole window.
    set_bounds(s.Left, s.Top, s.ClientWidth, s.ClientHeight);
    m_border_style = s.BorderStyle;
    m_caption = s.Caption;
    m_color = s.Color;
    m_form_style = s.FormStyle;
    m_font = s.Font;
    m_old_create_order = s.OldCreateOrder;
    m_pixels_per_inch = s.PixelsPerInch;
    m_text_height = s.TextHeight;
}

template <class Form>
void TCustomForm::load(Form& self, const TFormSettings<Form>& s) {
    apply(s);
    const auto bind = [&self](void (Form::*handler)(TObject*)) -> TNotifyEvent {
        if (!handler) return {};
        return [&self, handler](TObject* sender) { (self.*handler)(sender); };
    };
    OnCreate = bind(s.OnCreate);
    OnDestroy = bind(s.OnDestroy);
    OnPaint = bind(s.OnPaint);
    for (const TTimerSettings<Form>& t : s.Timers) {
        TTimer* timer = InsertComponent(std::make_unique<TTimer>());
        timer->SetInterval(t.Interval);
        timer->SetEnabled(t.Enabled);
        timer->SetOnTimer(bind(t.OnTimer));
        if (t.Field) self.*(t.Field) = timer;
    }
    // The old order runs OnCreate inside the constructor; otherwise CreateForm runs it after.
    if (m_old_create_order) DoCreate();
}

class TScreen : public TObject {
public:
    // The primary display's size in pixels.
    int32_t Width() const;
    int32_t Height() const;
};

class TApplication : public TComponent {
public:
    // Prepares a run: no form, not terminated.
    void Initialize();

    // Sets `Reference` before the form's constructor runs, builds the form (its constructor
    // reads the stored description), then runs OnCreate. The first form becomes the main form.
    template <class Form>
    void CreateForm(Form*& Reference);

    // Shows the main form and dispatches timers, exposes and close requests until Terminate;
    // then destroys the forms.
    void Run();
    // Ends the loop once the current handler returns.
    void Terminate() { m_terminated = true; }
    // The session ends and the process with it: the forms are destroyed at once.
    void EndSession();
    bool Terminated() const { return m_terminated; }
    TCustomForm* MainForm() const { return m_main_form; }

    // Runs after each event the loop has handled (a tick, a paint, a close), before it waits
    // again. The loop adds no wake-up of its own for it.
    TNotifyEvent OnIdle;

    // The default handler of an exception escaping an event handler: one line on stderr.
    void HandleException(const std::exception_ptr& error);
    // Runs `handler` and passes whatever it throws to HandleException.
    void guarded(const std::function<void()>& handler);

private:
    void dispatch_timers();
    TCustomForm* form_of(HWND window) const;
    void destroy_forms();

    std::vector<std::unique_ptr<TCustomForm>> m_forms;
    TCustomForm* m_main_form = nullptr;
    bool m_terminated = false;
};

template <class Form>
void TApplication::CreateForm(Form*& Reference) {
    // The reference names the form's storage before the constructor runs, as the handlers
    // (which address the form through it) expect.
    void* storage = ::operator new(sizeof(Form));
    Reference = static_cast<Form*>(storage);
    std::unique_ptr<TCustomForm> form;
    try {
        form.reset(new (storage) Form());
    } catch (...) {
        Reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    TCustomForm* raw = form.get();
    m_forms.push_back(std::move(form));
    if (!m_main_form) m_main_form = raw;
    raw->DoCreate();
}

extern TApplication* Application;
extern TScreen* Screen;

}  // namespace vcl
