// The loop over real USER: a window class whose procedure turns messages into the loop's
// events, and a wait on a high-resolution waitable timer beside the message queue, so that a
// 10 ms interval gives 10 ms ticks (the plain timer rounds to the 15.6 ms scheduler tick).
#include <algorithm>
#include <deque>

#include "platform/vcl/system.h"

#include <mmsystem.h>  // timeBeginPeriod, after windows.h

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vcl::system {
namespace {

constexpr const char* kClassName = "TForm";

std::deque<Event> g_events;
HANDLE g_timer = nullptr;
bool g_period_raised = false;
DWORD g_loop_thread = 0;

void post(EventKind kind, HWND window) {
    for (const Event& e : g_events)
        if (e.kind == kind && e.window == window) return;
    g_events.push_back({kind, window});
}

LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            // The form paints through its own DC as soon as the loop takes the event.
            ValidateRect(window, nullptr);
            post(EventKind::Paint, window);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint path erases with the form's colour itself
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_CLOSE:
            post(EventKind::Close, window);
            return 0;
        case WM_ENDSESSION:
            // Windows may end the process as soon as this returns: take the forms apart now.
            if (wparam) {
                Application->EndSession();
                ExitProcess(0);
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Ctrl+C and Ctrl+Break in the console the program was started from end it the normal way.
BOOL WINAPI console_control(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
    PostThreadMessageA(g_loop_thread, WM_QUIT, 0, 0);
    return TRUE;
}

bool register_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // The canvas keeps one DC from the first paint to the end: it must keep its state.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = form_procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(wc.hInstance, "MAINICON");
    wc.hIconSm = static_cast<HICON>(LoadImageA(wc.hInstance, "MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A negative due time is relative, in 100 ns units.
void arm_timer(TimePoint deadline) {
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
    LARGE_INTEGER due;
    due.QuadPart = -std::max<int64_t>(1, wait.count() / 100);
    SetWaitableTimer(g_timer, &due, 0, nullptr, nullptr, FALSE);
}

}  // namespace

bool start_loop() {
    g_loop_thread = GetCurrentThreadId();
    if (!g_timer) {
        g_timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
        if (!g_timer) {
            // Before Windows 10 1803: a plain timer, with the scheduler's tick at 1 ms.
            g_period_raised = timeBeginPeriod(1) == TIMERR_NOERROR;
            g_timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    if (!g_timer) return false;
    SetConsoleCtrlHandler(console_control, TRUE);
    return true;
}

void end_loop() {
    SetConsoleCtrlHandler(console_control, FALSE);
    if (g_timer) CloseHandle(g_timer);
    g_timer = nullptr;
    if (g_period_raised) timeEndPeriod(1);
    g_period_raised = false;
    g_events.clear();
}

TimePoint now() { return Clock::now(); }

Event wait(TimePoint deadline) {
    for (;;) {
        MSG msg;
        while (g_events.empty() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return {EventKind::Quit, nullptr};
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!g_events.empty()) {
            const Event event = g_events.front();
            g_events.pop_front();
            return event;
        }
        if (Clock::now() >= deadline) return {EventKind::Timeout, nullptr};
        if (deadline == TimePoint::max()) {
            WaitMessage();
            continue;
        }
        arm_timer(deadline);
        MsgWaitForMultipleObjectsEx(1, &g_timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void begin_tick() {}

void end_tick() {}

HWND create_window(DWORD ex_style, const char* caption, DWORD style, int32_t x, int32_t y,
                   int32_t w, int32_t h) {
    if (!register_class()) return nullptr;
    // A tool window has no taskbar button.
    return CreateWindowExA(ex_style | WS_EX_TOOLWINDOW, kClassName, caption, style, x, y, w, h,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

const char* program_name() { return "magnifier"; }

}  // namespace vcl::system
