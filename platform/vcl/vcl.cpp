#include "platform/vcl/vcl.h"

#include <algorithm>
#include <cstdio>

#include "platform/vcl/system.h"

namespace vcl {

namespace {

// Never destroyed: a timer may still go during the process's exit.
std::vector<TTimer*>& timers() {
    static auto* list = new std::vector<TTimer*>;
    return *list;
}

TApplication g_application;
TScreen g_screen;

}  // namespace

TApplication* Application = &g_application;
TScreen* Screen = &g_screen;

// A fixed scheme: the two system colours forms use; any other system colour is black.
COLORREF ColorToRGB(TColor color) {
    if (color >= 0) return COLORREF(color) & 0xFFFFFF;
    switch (color) {
        case clBtnFace: return RGB(240, 240, 240);
        default: return RGB(0, 0, 0);
    }
}

// ---- TComponent ----

// Owned components go last first, as they were made.
TComponent::~TComponent() {
    while (!m_components.empty()) m_components.pop_back();
}

// ---- TTimer ----

TimePoint next_due(TimePoint previous, TimePoint now, Clock::duration interval) {
    const TimePoint due = previous + interval;
    return due < now ? now + interval : due;
}

TTimer::TTimer() {
    timers().push_back(this);
    rearm();
}

TTimer::~TTimer() { std::erase(timers(), this); }

void TTimer::SetInterval(uint32_t value) {
    if (value == m_interval) return;
    m_interval = value;
    rearm();
}

void TTimer::SetEnabled(bool value) {
    if (value == m_enabled) return;
    m_enabled = value;
    rearm();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    m_on_timer = std::move(handler);
    rearm();
}

void TTimer::rearm() {
    ++m_generation;
    m_due = system::now() + std::chrono::milliseconds(m_interval);
}

void TTimer::fire() {
    const uint32_t generation = m_generation;
    const TimePoint scheduled = m_due;
    // A copy, so that a handler may replace OnTimer while it runs.
    const TNotifyEvent handler = m_on_timer;
    Application->guarded([&] { handler(this); });
    // The handler may have freed the timer or re-armed it; then its own schedule stands.
    if (std::find(timers().begin(), timers().end(), this) == timers().end()) return;
    if (m_generation != generation) return;
    m_due = next_due(scheduled, system::now(), std::chrono::milliseconds(m_interval));
}

// ---- TControl ----

void TControl::SetLeft(int32_t value) {
    if (value == m_left) return;
    m_left = value;
    bounds_changed();
}

void TControl::SetTop(int32_t value) {
    if (value == m_top) return;
    m_top = value;
    bounds_changed();
}

void TControl::set_bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    bounds_changed();
}

// ---- TWinControl ----

TWinControl::~TWinControl() { destroy_handle(); }

HWND TWinControl::Handle() {
    if (!m_handle) m_handle = create_window();
    return m_handle;
}

void TWinControl::destroy_handle() {
    if (m_handle) DestroyWindow(m_handle);
    m_handle = nullptr;
}

void TWinControl::bounds_changed() {
    if (m_handle)
        SetWindowPos(m_handle, nullptr, Left(), Top(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- TCanvas ----

HDC TCanvas::Handle() {
    if (!m_dc) {
        m_window = m_control.Handle();
        m_dc = GetDC(m_window);
    }
    return m_dc;
}

void TCanvas::release() {
    if (m_dc) ReleaseDC(m_window, m_dc);
    m_dc = nullptr;
    m_window = nullptr;
}

// ---- TCustomForm ----

TCustomForm::TCustomForm() = default;

// The canvas's DC goes before the window it was made for.
TCustomForm::~TCustomForm() {
    m_canvas.release();
    destroy_handle();
}

HWND TCustomForm::create_window() {
    const DWORD style = m_border_style == bsNone ? WS_POPUP : 0;
    const DWORD ex_style = m_form_style == fsStayOnTop ? WS_EX_TOPMOST : 0;
    return system::create_window(ex_style, m_caption.c_str(), style, Left(), Top(), Width(),
                                 Height());
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

// The magnifier's window must never take the focus from what the user is typing in.
void TCustomForm::Show() { ShowWindow(Handle(), SW_SHOWNOACTIVATE); }

void TCustomForm::paint_message() {
    HDC dc = m_canvas.Handle();
    const LOGBRUSH face{BS_SOLID, ColorToRGB(m_color), 0};
    HBRUSH brush = CreateBrushIndirect(&face);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    // A null pen leaves the right and bottom edges out, so one more each way covers the window.
    Rectangle(dc, 0, 0, Width() + 1, Height() + 1);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
    Paint();
}

void TCustomForm::DoCreate() {
    if (m_created) return;
    m_created = true;
    if (OnCreate) Application->guarded([this] { OnCreate(this); });
}

void TCustomForm::DoDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    if (OnDestroy) Application->guarded([this] { OnDestroy(this); });
}

// ---- TScreen ----

int32_t TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int32_t TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

// ---- TApplication ----

void TApplication::Initialize() {
    destroy_forms();
    m_terminated = false;
}

void TApplication::EndSession() {
    Terminate();
    destroy_forms();
}

void TApplication::HandleException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", system::program_name(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown exception\n", system::program_name());
    }
}

void TApplication::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::Run() {
    if (m_main_form && system::start_loop()) {
        guarded([this] { m_main_form->Show(); });
        while (!m_terminated) {
            TimePoint deadline = TimePoint::max();
            for (const TTimer* t : timers())
                if (t->armed()) deadline = std::min(deadline, t->due());
            const system::Event event = system::wait(deadline);
            switch (event.kind) {
                case system::EventKind::Timeout:
                    dispatch_timers();
                    break;
                case system::EventKind::Paint:
                    if (TCustomForm* form = form_of(event.window))
                        guarded([form] { form->paint_message(); });
                    break;
                case system::EventKind::Close:
                    // Closing the main form ends the program; the desktop cannot hide another.
                    if (form_of(event.window) == m_main_form) Terminate();
                    break;
                case system::EventKind::Quit:
                    Terminate();
                    break;
            }
            if (OnIdle) guarded([this] { OnIdle(this); });
        }
        system::end_loop();
    }
    destroy_forms();
}

// The timers due now, earliest first. Once Terminate is called no further timer runs: the quit
// comes before the next tick.
void TApplication::dispatch_timers() {
    const TimePoint now = system::now();
    std::vector<TTimer*> due;
    for (TTimer* t : timers())
        if (t->armed() && t->due() <= now) due.push_back(t);
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(),
                     [](const TTimer* a, const TTimer* b) { return a->due() < b->due(); });
    system::begin_tick();
    for (TTimer* t : due) {
        if (m_terminated) break;
        // An earlier handler may have freed or stopped this one.
        if (std::find(timers().begin(), timers().end(), t) == timers().end()) continue;
        if (t->armed() && t->due() <= now) t->fire();
    }
    system::end_tick();
}

TCustomForm* TApplication::form_of(HWND window) const {
    if (!window) return nullptr;
    for (const auto& form : m_forms)
        if (form->HandleAllocated() && form->Handle() == window) return form.get();
    return nullptr;
}

// Last made, first gone; each form's OnDestroy runs before it is taken apart.
void TApplication::destroy_forms() {
    while (!m_forms.empty()) {
        std::unique_ptr<TCustomForm> form = std::move(m_forms.back());
        m_forms.pop_back();
        if (form.get() == m_main_form) m_main_form = nullptr;
        form->DoDestroy();
    }
    m_main_form = nullptr;
}

}  // namespace vcl
