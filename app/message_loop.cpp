// The message loop: a frame whenever no message waits (with a frame rate, whenever the next
// frame is due), painted straight away, and no processor time while the window cannot be seen.
#include "app/message_loop.h"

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

// The frame schedule of a set frame rate: the counter reading at which the next frame is due.
// Deadlines fall on whole periods from the schedule's start, so waits rounded up to the
// millisecond do not change the rate.
int64_t frameRate = 0; // 0: no schedule
int64_t counterRate = 1;
int64_t scheduleStart = 0;
int64_t framesScheduled = 0; // since scheduleStart, less than one second's worth
int64_t nextFrameAt = 0;

void startFrameSchedule(int rate) {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    counterRate = value.QuadPart;
    QueryPerformanceCounter(&value);
    frameRate = rate;
    scheduleStart = value.QuadPart;
    framesScheduled = 0;
    nextFrameAt = value.QuadPart;
}

// True when the next frame may be drawn now (always, without a frame rate). Otherwise waits
// until the frame is due or a message arrives, whichever comes first, and returns false: the
// next pass takes the message, or finds the frame due by the counter.
bool frameDue() {
    if (frameRate == 0) {
        return true;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (now.QuadPart < nextFrameAt) {
        const int64_t ticks = nextFrameAt - now.QuadPart;
        const int64_t ms = (ticks * 1000 + counterRate - 1) / counterRate;
        MsgWaitForMultipleObjects(0, nullptr, 0, DWORD(ms), QS_ALLINPUT);
        return false;
    }
    // A whole period late (a slow frame, a stall): the schedule starts again from now rather
    // than hurrying frames to catch up.
    if (double(now.QuadPart - nextFrameAt) * double(frameRate) >= double(counterRate)) {
        scheduleStart = now.QuadPart;
        framesScheduled = 0;
    }
    ++framesScheduled;
    if (framesScheduled == frameRate) { // one second exactly: the products stay small
        scheduleStart += counterRate;
        framesScheduled = 0;
    }
    nextFrameAt = scheduleStart + framesScheduled * counterRate / frameRate;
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
        // The frame is painted at once, as the paint that invalidating would queue, without
        // the two trips through the queue that it costs: on Windows each call to the window
        // system is one, and on a loaded machine each waits for a wake-up.
        SendMessageA(window, WM_PAINT, 0, 0);
    }
}

int runMessageLoop(HWND window, int rate) {
    startFrameSchedule(rate);
    MSG message = {};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    while (message.message != WM_QUIT) {
        messageLoopPass(window, message);
    }
    return int(message.wParam);
}
