// The queue of the emulated Win32: the ring of posted messages, the quit flag, the paint made on
// demand and the key state of the key message last taken. As Win32 documents them:
// - PeekMessageA with a window takes that window's messages only; with null, every window's
//   and the thread's; with -1, the thread's alone. WM_QUIT is a thread message, and WM_PAINT
//   comes only when nothing else waits.
// - PostMessageA with null posts a thread message; a handle of no live window fails.
// - A destroyed window's messages go; the thread's stay.
// - GetKeyState's high-order bit says a key is down, its low-order bit a lock that is on, as
//   the key message last taken from the queue found them.
#include "platform/emulated/queue.h"

#include "platform/emulated/home.h"
#include "platform/emulated/keyboard.h"
#include "platform/platform_testing.h"

namespace {

MessageRing queue;
QueuedMessage lastTaken = {}; // the key message last taken, for TranslateMessage and GetKeyState

bool quitPosted = false;
int quitCode = 0;

void (*dispatchObserver)(const MSG*) = nullptr;

// The handle PeekMessageA takes for the thread's messages alone.
HWND threadMessages() {
    return reinterpret_cast<HWND>(intptr_t(-1));
}

bool sameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam;
}

} // namespace

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ringPost(queue, {MSG{window, message, wParam, lParam, 0, {0, 0}}, 0, -1});
}

bool postNotedMessage(const QueuedMessage& entry) {
    return ringPost(queue, entry);
}

bool messagesWaiting() {
    return queue.count > 0 || quitPosted || homeWindowToPaint(nullptr) != nullptr;
}

void purgeWindowMessages(HWND window) {
    if (window) {
        ringPurge(queue, window);
    }
}

void resetQueue() {
    ringClear(queue);
    lastTaken = {};
    quitPosted = false;
    quitCode = 0;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    homeTakeEvents();
    MessageFilter filter;
    filter.threadOnly = window == threadMessages();
    filter.window = filter.threadOnly ? nullptr : window;
    filter.first = filterMin;
    filter.last = filterMax;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    QueuedMessage queued;
    if (remove ? ringTake(queue, filter, &queued) : ringPeek(queue, filter, &queued)) {
        *message = queued.message;
        if (remove && queued.message.message == WM_KEYDOWN) {
            lastTaken = queued;
        }
        return 1;
    }
    // The quit comes after the posted messages, whatever the range asks.
    if (quitPosted && (window == nullptr || filter.threadOnly)) {
        *message = MSG{nullptr, WM_QUIT, WPARAM(quitCode), 0, 0, {0, 0}};
        if (remove) {
            quitPosted = false;
        }
        return 1;
    }
    // Paint is not queued: it is reported while a window needs it, until validated.
    HWND painting = filter.threadOnly ? nullptr : homeWindowToPaint(window);
    if (painting && filterPasses(filter, MSG{painting, WM_PAINT, 0, 0, 0, {0, 0}})) {
        *message = MSG{painting, WM_PAINT, 0, 0, 0, {0, 0}};
        return 1;
    }
    return 0;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    while (!PeekMessageA(message, window, filterMin, filterMax, PM_REMOVE)) {
        if (!WaitMessage()) {
            return -1; // nothing can ever arrive
        }
    }
    return message->message == WM_QUIT ? 0 : 1;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !homeProcedureOf(window)) {
        return 0;
    }
    return postMessage(window, message, wParam, lParam) ? 1 : 0;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || message->message != WM_KEYDOWN || !sameMessage(*message, lastTaken.message) ||
        lastTaken.character < 0) {
        return 0;
    }
    postMessage(message->hwnd, WM_CHAR, WPARAM(lastTaken.character), message->lParam);
    return 1;
}

SHORT GetKeyState(int virtualKey) {
    const unsigned noted = unsigned(lastTaken.modifiers); // none before the first key
    unsigned down = 0, on = 0;
    switch (virtualKey) {
    case VK_SHIFT:
        down = ShiftDown;
        break;
    case VK_CONTROL:
        down = ControlDown;
        break;
    case VK_MENU:
        down = AltDown | AltGrDown;
        break;
    case VK_LWIN:
    case VK_RWIN:
        down = MetaDown;
        break;
    case VK_CAPITAL:
        on = CapsLockOn;
        break;
    case VK_NUMLOCK:
        on = NumLockOn;
        break;
    default:
        break;
    }
    // Down: the high-order bit, as Windows sets it (0xFF80); on: the low-order bit.
    int state = (noted & down) != 0 ? 0xFF80 : 0;
    state |= (noted & on) != 0 ? 1 : 0;
    return SHORT(state >= 0x8000 ? state - 0x10000 : state);
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message) {
        return 0;
    }
    if (dispatchObserver) {
        dispatchObserver(message);
    }
    const WNDPROC procedure = homeProcedureOf(message->hwnd);
    if (!procedure) {
        return 0;
    }
    homeBeforeDispatch(*message);
    return procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE && homeProcedureOf(window)) {
        homeDestroyWindow(window);
    }
    return 0;
}

void platformObserveDispatch(void (*observer)(const MSG* message)) {
    dispatchObserver = observer;
}
