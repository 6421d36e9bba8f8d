// The message loop: a frame whenever no message waits, and no processor time while the window
// cannot be seen.
#include "app/message_loop.h"

namespace {

// True while no frame could be seen: the window is minimised or hidden, or its client area is
// empty. Invalidating it would bring no paint, so the loop would only spin.
bool fireOutOfSight(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    return IsIconic(window) || !IsWindowVisible(window) || client.right <= client.left ||
           client.bottom <= client.top;
}

} // namespace

void messageLoopPass(HWND window, MSG& message) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    } else if (fireOutOfSight(window)) {
        WaitMessage(); // no frames, no processor time, until the window system has news
    } else {
        InvalidateRect(window, nullptr, 0);
    }
}

int runMessageLoop(HWND window) {
    MSG message = {};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    while (message.message != WM_QUIT) {
        messageLoopPass(window, message);
    }
    return int(message.wParam);
}
