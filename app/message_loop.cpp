// The message loop: a frame whenever no message waits (with a frame rate, whenever the next
// frame is due), and no processor time while the window cannot be seen.
#include "app/message_loop.h"

#include "app/frame_schedule.h"

#include <cstdint>

namespace {

// True while no frame could be seen: the window is minimised or hidden, or its client area is
// empty. Invalidating it would bring no paint, so the loop would only spin.
bool fireOutOfSight(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    return IsIconic(window) || !IsWindowVisible(window) || client.right <= client.left ||
           client.bottom <= client.top;
}

FrameSchedule schedule;

void startSchedule(int rate) {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    schedule = startFrameSchedule(rate, frequency.QuadPart, now.QuadPart);
}

// True when the next frame may be drawn now (always, without a frame rate). Otherwise waits
// until the frame is due or a message arrives, whichever comes first, and returns false: the
// next pass takes the message, or finds the frame due by the counter.
bool frameDue() {
    if (schedule.frameRate == 0) {
        return true;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t ms = millisecondsToNextFrame(schedule, now.QuadPart);
    if (ms > 0) {
        MsgWaitForMultipleObjects(0, nullptr, 0, DWORD(ms), QS_ALLINPUT);
        return false;
    }
    return true;
}

} // namespace

void messageLoopPass(HWND window, MSG& message) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    } else if (fireOutOfSight(window)) {
        WaitMessage(); // no frames, no processor time, until the window system has news
    } else if (frameDue()) {
        InvalidateRect(window, nullptr, 0);
    }
}

int runMessageLoop(HWND window, int rate) {
    startSchedule(rate);
    MSG message = {};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    while (message.message != WM_QUIT) {
        messageLoopPass(window, message);
    }
    return int(message.wParam);
}
