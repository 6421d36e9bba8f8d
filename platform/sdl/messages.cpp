// The message queue: the ring of posted messages fed from SDL's events, the quit flag, paint
// messages made on demand, and key presses translated into characters.
#include "platform/sdl/messages.h"

#include <cstring>
#include <poll.h>

#include "platform/message_ring.h"
#include "platform/platform_testing.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_servers.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/fullscreen.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_background.h"
#include "platform/sdl/window_table.h"
#include "platform/sdl/x11_embedded_window.h"
#include "platform/sdl/x11_fullscreen.h"

namespace {

MessageRing queue;         // with the modifier keys down when each key message was made
Uint16 takenModifiers = 0; // those of the key message last taken, for GetKeyState

// The longest sleep in WaitMessage before an end signal is looked at.
constexpr int SignalCheckMs = 250;

bool quitPosted = false;
int quitCode = 0;

void (*dispatchObserver)(const MSG*) = nullptr;

// The character each SDL scancode typed when it was last pressed; TranslateMessage reads it
// back through the scancode that a key-down message carries in bits 16 to 24.
int typedChar[SDL_NUM_SCANCODES];

bool enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint16 modifiers = 0) {
    return ringPost(queue, {MSG{window, message, wParam, lParam, 0, {0, 0}}, modifiers, -1});
}

// Character code for a key with the given modifiers, US layout; -1 for keys that type none.
int characterFor(SDL_Keycode key, Uint16 mod) {
    if ((mod & KMOD_LALT) != 0) {
        return -1; // Alt combinations are system keys, not characters for the window
    }
    bool shift = (mod & KMOD_SHIFT) != 0;
    bool caps = (mod & KMOD_CAPS) != 0;
    bool ctrl = (mod & KMOD_CTRL) != 0;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return ctrl ? 10 : 13; // Ctrl+Enter types a line feed, as on Windows
    case SDLK_ESCAPE:
        return 27;
    case SDLK_LEFTBRACKET:
        if (ctrl) {
            return 27; // Ctrl+[ is the control code of '[': ESC
        }
        break;
    case SDLK_SPACE:
    case SDLK_KP_SPACE:
        return 32;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    default:
        break;
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        if (ctrl) {
            return int(key - SDLK_a + 1);
        }
        return shift != caps ? int(key - SDLK_a + 'A') : int(key);
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return (mod & KMOD_NUM) != 0 ? int('1' + (key - SDLK_KP_1)) : -1;
    }
    if (key == SDLK_KP_0) {
        return (mod & KMOD_NUM) != 0 ? '0' : -1;
    }
    switch (key) {
    case SDLK_KP_DIVIDE:
        return '/';
    case SDLK_KP_MULTIPLY:
        return '*';
    case SDLK_KP_MINUS:
        return '-';
    case SDLK_KP_PLUS:
        return '+';
    default:
        break;
    }
    if (key > 32 && key < 127) {
        if (!shift) {
            return int(key);
        }
        static const char plain[] = "1234567890-=[]\\;',./`";
        static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
        const char* at = std::strchr(plain, int(key));
        return at ? shifted[at - plain] : int(key);
    }
    return -1;
}

// The Win32 virtual-key code: letters as capitals, the function keys as VK_F1 onwards, and
// every other key by the low bits of its SDL code (the character for the printable ones).
WPARAM virtualKeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return WPARAM('A') + WPARAM(key - SDLK_a);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return WPARAM(VK_F1) + WPARAM(key - SDLK_F1);
    }
    if (key >= SDLK_F13 && key <= SDLK_F24) {
        return WPARAM(VK_F1) + 12 + WPARAM(key - SDLK_F13);
    }
    return WPARAM(key & 0xFFFF);
}

void queueKeyDown(const SDL_KeyboardEvent& key) {
    PlatformWindow* window = windowForId(key.windowID);
    if (!window) {
        return;
    }
    SDL_Scancode scancode = key.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        scancode = SDL_SCANCODE_UNKNOWN;
    }
    typedChar[scancode] = characterFor(key.keysym.sym, key.keysym.mod);
    // Repeat count 1, the scancode, and bit 30 for a key that was already down.
    LPARAM lParam = LPARAM(1 | (uintptr_t(scancode) << 16) | (key.repeat ? uintptr_t(1) << 30 : 0));
    enqueue(window, WM_KEYDOWN, virtualKeyFor(key.keysym.sym), lParam, key.keysym.mod);
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    PlatformWindow* window = windowForId(event.windowID);
    if (!window) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        enqueue(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window->minimized = true;
        window->needsPaint = false;
        reportSize(window);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        window->minimized = false;
        reportSize(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window->minimized) {
            reportSize(window);
        }
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        window->hiddenBySystem = true;
        window->needsPaint = false;
        break;
    case SDL_WINDOWEVENT_SHOWN:
        window->hiddenBySystem = false;
        window->needsPaint = !window->minimized;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (!window->minimized) {
            window->needsPaint = true;
        }
        break;
    default:
        break;
    }
}

void closeEveryWindow() {
    for (PlatformWindow& window : windowTable) {
        if (window.used) {
            enqueue(&window, WM_CLOSE, 0, 0);
        }
    }
}

// Takes everything SDL has; size changes go straight to the window procedure. An end signal
// asks every window to close, once.
void pumpEvents() {
    static bool closeAsked = false;
    if (endSignal() != 0 && !closeAsked) {
        closeAsked = true;
        closeEveryWindow();
    }
    followBackground();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    followParents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            queueKeyDown(event.key);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_SYSWMEVENT:
            if (screenSizeChanged(event)) {
                followScreens();
            }
            break;
        case SDL_QUIT:
            // With SDL's signal handlers off, SDL's Wayland driver sends this only when the
            // connection to the compositor is broken.
            if (quitMeansLostConnection()) {
                endForLostDisplay();
            }
            closeEveryWindow();
            break;
        default: // text input is ignored: TranslateMessage makes the characters
            break;
        }
    }
}

PlatformWindow* windowNeedingPaint() {
    for (PlatformWindow& window : windowTable) {
        if (window.used && window.visible && window.needsPaint && !window.minimized &&
            !outOfSight(&window)) {
            return &window;
        }
    }
    return nullptr;
}

// Sleeps on the display connection (or polls SDL's queue once a millisecond where the driver
// cannot block) until an event waits or `milliseconds` have passed (INFINITE: no limit); with
// no event to fill in, the event stays queued for the peek. SDL's wait goes on through
// signals, so it is cut into spans after which an end signal ends it too. While a child window
// is embedded, its parent's news come on a connection of the layer's own: the wait is on both.
// The desktop's background on Wayland has its own connection alone. False when the time ran
// out.
bool waitForEvent(DWORD milliseconds) {
    const Uint64 end = SDL_GetTicks64() + milliseconds;
    for (;;) {
        Uint64 span = SignalCheckMs;
        if (milliseconds != INFINITE) {
            const Uint64 now = SDL_GetTicks64();
            span = now >= end ? 0 : SDL_min(span, end - now);
        }
        int fds[2];
        const int count = embeddingConnections(fds);
        if (backgroundOpen()) {
            // The desktop's background: the compositor's news come on the home's own connection,
            // and news taken here (a frame shown, read with another's) end the wait too.
            if (followBackground() || queue.count > 0 || windowNeedingPaint() || endSignal() != 0 ||
                waitForBackground(int(span))) {
                return true;
            }
        } else if (count == 0) {
            if (SDL_WaitEventTimeout(nullptr, int(span)) != 0 || endSignal() != 0) {
                return true;
            }
        } else {
            SDL_PumpEvents();
            followParents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
                queue.count > 0 || windowNeedingPaint() || endSignal() != 0) {
                return true;
            }
            pollfd connections[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
            poll(connections, nfds_t(count), int(span));
        }
        if (milliseconds != INFINITE && SDL_GetTicks64() >= end) {
            return false;
        }
    }
}

} // namespace

void purgeMessages(PlatformWindow* window) {
    if (window) {
        ringPurge(queue, window);
    } else {
        ringClear(queue);
        takenModifiers = 0;
        quitPosted = false;
        quitCode = 0;
    }
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    pumpEvents();
    // Every window's messages in the order they came: the filter is not used.
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    QueuedMessage queued;
    if (remove ? ringTake(queue, nullptr, &queued) : ringPeek(queue, nullptr, &queued)) {
        *message = queued.message;
        if (remove && message->message == WM_KEYDOWN) {
            takenModifiers = Uint16(queued.modifiers);
        }
        return 1;
    }
    if (quitPosted) {
        *message = MSG{nullptr, WM_QUIT, WPARAM(quitCode), 0, 0, {0, 0}};
        if (removeFlags & PM_REMOVE) {
            quitPosted = false;
        }
        return 1;
    }
    // Paint is not queued: it is reported while the window needs it, until validated.
    if (PlatformWindow* window = windowNeedingPaint()) {
        *message = MSG{window, WM_PAINT, 0, 0, 0, {0, 0}};
        return 1;
    }
    return 0;
}

BOOL WaitMessage() {
    if (queue.count > 0 || quitPosted || windowNeedingPaint()) {
        return 1;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !backgroundOpen()) {
        return 0; // no window system: nothing could ever arrive
    }
    waitForEvent(INFINITE);
    return 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (queue.count > 0 || quitPosted || windowNeedingPaint()) {
        return WAIT_OBJECT_0 + count;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !backgroundOpen()) {
        if (milliseconds != INFINITE) {
            SDL_Delay(milliseconds); // nothing can arrive: only the time passes
        }
        return WAIT_TIMEOUT;
    }
    return waitForEvent(milliseconds) ? WAIT_OBJECT_0 + count : WAIT_TIMEOUT;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || message->message != WM_KEYDOWN) {
        return 0;
    }
    int scancode = int((uintptr_t(message->lParam) >> 16) & 0x1FF);
    int code = scancode < SDL_NUM_SCANCODES ? typedChar[scancode] : -1;
    if (code < 0) {
        return 0;
    }
    enqueue(message->hwnd, WM_CHAR, WPARAM(code), message->lParam);
    return 1;
}

SHORT GetKeyState(int virtualKey) {
    Uint16 mask = 0;
    switch (virtualKey) {
    case VK_CONTROL:
        mask = KMOD_CTRL;
        break;
    case VK_MENU:
        mask = KMOD_ALT;
        break;
    case VK_LWIN:
        mask = KMOD_LGUI;
        break;
    case VK_RWIN:
        mask = KMOD_RGUI;
        break;
    default:
        break;
    }
    return (takenModifiers & mask) != 0 ? SHORT(-0x8000) : SHORT(0);
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message) {
        return 0;
    }
    if (dispatchObserver) {
        dispatchObserver(message);
    }
    PlatformWindow* window = liveWindow(message->hwnd);
    if (!window) {
        return 0;
    }
    if (message->message == WM_PAINT && window->onBackground) {
        chooseBackgroundOutput(window); // the output this paint draws on
    }
    return window->procedure(window, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !liveWindow(window)) {
        return 0;
    }
    return enqueue(window, message, wParam, lParam) ? 1 : 0;
}

void platformObserveDispatch(void (*observer)(const MSG* message)) {
    dispatchObserver = observer;
}
