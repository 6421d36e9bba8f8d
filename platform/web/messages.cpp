// The message queue of the web home: the page's keys, size and visibility changes become
// messages; the waits suspend the program until the page has news, so a hidden page costs
// nothing.
#include "platform/web/messages.h"
#include "platform/message_ring.h"
#include "platform/web/page.h"
#include "platform/web/window_table.h"

namespace {

MessageRing queue;  // with the modifier flags and the typed character of each key message
int takenFlags = 0; // those of the key message last taken, for GetKeyState
int takenChar = -1; // and the character it types, for TranslateMessage

bool quitPosted = false;
int quitCode = 0;

bool enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int flags = 0,
             int character = -1) {
    return ringPost(queue, {MSG{window, message, wParam, lParam, 0, {0, 0}}, flags, character});
}

PlatformWindow* windowNeedingPaint() {
    PlatformWindow* window = canvasWindow();
    if (window && window->visible && window->needsPaint && !pageHidden()) {
        return window;
    }
    return nullptr;
}

// Takes the page's waiting events into the message queue.
void pumpEvents() {
    int event[4];
    while (emberletNextEvent(event)) {
        PlatformWindow* window = canvasWindow();
        if (!window) {
            continue;
        }
        switch (event[0]) {
        case KeyEvent: {
            const int flags = event[3];
            const LPARAM lParam = LPARAM(1 | ((flags & KeyRepeated) ? uintptr_t(1) << 30 : 0));
            if (event[1] != 0) {
                enqueue(window, WM_KEYDOWN, WPARAM(event[1]), lParam, flags, event[2]);
            } else if (event[2] >= 0) {
                enqueue(window, WM_CHAR, WPARAM(event[2]), 1); // the page's own buttons
            }
            break;
        }
        case ResizeEvent:
            if (window->visible) {
                reportSize(window);
            }
            break;
        case VisibilityEvent:
            if (!pageHidden()) {
                window->needsPaint = true;
            }
            break;
        default:
            break;
        }
    }
}
} // namespace

void purgeMessages(PlatformWindow* window) {
    ringPurge(queue, window);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT, UINT, UINT removeFlags) {
    pumpEvents();
    // The oldest message for the window asked for (any when null).
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    QueuedMessage queued;
    if (remove ? ringTake(queue, window, &queued) : ringPeek(queue, window, &queued)) {
        *message = queued.message;
        if (remove) {
            takenFlags = queued.modifiers;
            takenChar = queued.character;
        }
        return 1;
    }
    if (quitPosted && !window) {
        *message = MSG{nullptr, WM_QUIT, WPARAM(quitCode), 0, 0, {0, 0}};
        if ((removeFlags & PM_REMOVE) != 0) {
            quitPosted = false;
        }
        return 1;
    }
    PlatformWindow* painting = windowNeedingPaint();
    if (painting && (!window || window == painting)) {
        *message = MSG{painting, WM_PAINT, 0, 0, 0, {0, 0}};
        return 1;
    }
    return 0;
}

BOOL WaitMessage() {
    pumpEvents();
    if (queue.count == 0 && !quitPosted && !windowNeedingPaint()) {
        emberletWait(-1);
    }
    return 1;
}

DWORD MsgWaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    pumpEvents();
    if (queue.count != 0 || quitPosted) {
        return WAIT_OBJECT_0;
    }
    const int wait =
        milliseconds == INFINITE ? -1 : int(milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : milliseconds);
    return emberletWait(wait) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || message->message != WM_KEYDOWN || takenChar < 0) {
        return 0;
    }
    enqueue(message->hwnd, WM_CHAR, WPARAM(takenChar), message->lParam);
    return 1;
}

SHORT GetKeyState(int virtualKey) {
    int flag = 0;
    switch (virtualKey) {
    case VK_CONTROL:
        flag = KeyControl;
        break;
    case VK_MENU:
        flag = KeyAlt;
        break;
    case VK_LWIN:
    case VK_RWIN:
        flag = KeyMeta;
        break;
    default:
        return 0;
    }
    return (takenFlags & flag) != 0 ? SHORT(-128) : SHORT(0);
}

LRESULT DispatchMessageA(const MSG* message) {
    PlatformWindow* window = message ? liveWindow(message->hwnd) : nullptr;
    if (!window || window->desktop) {
        return 0;
    }
    return window->procedure(window, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!liveWindow(window)) {
        return 0;
    }
    return enqueue(window, message, wParam, lParam) ? 1 : 0;
}
