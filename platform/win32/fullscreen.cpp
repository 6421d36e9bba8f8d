// Fullscreen: the window loses its frame and covers its monitor's whole rectangle, and gets
// back its style and place when switched again. The screen keeps its mode.
#include "platform/additions.h"
#include "platform/win32/win32_internal.h"

namespace {

HWND fullWindow = nullptr;          // the window while it covers its monitor
LONG_PTR windowedStyle = 0;         // its style before
WINDOWPLACEMENT windowedPlace = {}; // its place before

} // namespace

void enterFullscreen(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    windowedPlace.length = sizeof windowedPlace;
    if (!GetWindowPlacement(window, &windowedPlace) ||
        !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    windowedStyle = GetWindowLongPtrA(window, GWL_STYLE);
    fullWindow = window;
    SetWindowLongPtrA(window, GWL_STYLE, windowedStyle & ~LONG_PTR(WS_OVERLAPPEDWINDOW));
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void switchFullscreen(HWND window) {
    if (window != fullWindow) {
        enterFullscreen(window);
        return;
    }
    fullWindow = nullptr;
    SetWindowLongPtrA(window, GWL_STYLE, windowedStyle);
    SetWindowPlacement(window, &windowedPlace);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}
