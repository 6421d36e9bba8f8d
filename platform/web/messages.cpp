// The web home's side of the emulated Win32's queue: the page's events taken into it (keys,
// size and visibility changes), the canvas's paint state, and the waits, which suspend the
// program until the page has news, so that a hidden page costs nothing.
#include "platform/emulated/home.h"
#include "platform/emulated/queue.h"
#include "platform/web/page.h"
#include "platform/web/page_input.h"
#include "platform/web/window_table.h"

namespace {

// Takes the page's waiting events.
void pumpEvents() {
    PageEvent event;
    int fields[3];
    while (emberletNextEvent(fields, event.key, PageKeyTextSize, event.code, PageKeyTextSize)) {
        event.kind = fields[0];
        event.flags = unsigned(fields[1]);
        event.character = fields[2];
        PlatformWindow* window = canvasWindow();
        if (!window) {
            continue;
        }
        const PageEventAction action = takePageEvent(event, window, window->visible, pageHidden());
        if (action.reportSize) {
            reportSize(window);
        }
        if (action.paint) {
            window->needsPaint = true;
        }
    }
}

} // namespace

void homeTakeEvents() {
    pumpEvents();
}

WNDPROC homeProcedureOf(HWND window) {
    PlatformWindow* live = liveWindow(window);
    return live && !live->desktop ? live->procedure : nullptr;
}

HWND homeWindowToPaint(HWND only) {
    PlatformWindow* window = canvasWindow();
    if (window && window->visible && window->needsPaint && !pageHidden() &&
        (!only || only == window)) {
        return window;
    }
    return nullptr;
}

void homeDestroyWindow(HWND window) {
    if (PlatformWindow* live = liveWindow(window); live && !live->desktop) {
        destroyWindow(live);
    }
}

void homeBeforeDispatch(const MSG&) {}

BOOL WaitMessage() {
    pumpEvents();
    if (!messagesWaiting()) {
        emberletWait(-1);
    }
    return 1;
}

DWORD MsgWaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    pumpEvents();
    if (messagesWaiting()) {
        return WAIT_OBJECT_0;
    }
    const int wait =
        milliseconds == INFINITE ? -1 : int(milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : milliseconds);
    return emberletWait(wait) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
