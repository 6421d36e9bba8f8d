// The SDL home's side of the emulated Win32's queue: SDL's events taken into it (keys, window
// changes, the end signals), the paint state of its windows, and the waits on SDL's events and
// the display connections.
#include <poll.h>

#include "platform/emulated/home.h"
#include "platform/emulated/queue.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_servers.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/fullscreen.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_background.h"
#include "platform/sdl/window_table.h"
#include "platform/sdl/x11_embedded_window.h"
#include "platform/sdl/x11_fullscreen.h"

namespace {

// The longest sleep in WaitMessage before an end signal is looked at.
constexpr int SignalCheckMs = 250;

void queueKeyDown(const SDL_KeyboardEvent& key) {
    if (PlatformWindow* window = windowForId(key.windowID)) {
        postKeyPress(window, keyPressOf(key));
    }
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    PlatformWindow* window = windowForId(event.windowID);
    if (!window) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        postMessage(window, WM_CLOSE, 0, 0);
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
            postMessage(&window, WM_CLOSE, 0, 0);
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
            if (followBackground() || messagesWaiting() || endSignal() != 0 ||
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
                messagesWaiting() || endSignal() != 0) {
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

void homeTakeEvents() {
    pumpEvents();
}

WNDPROC homeProcedureOf(HWND window) {
    PlatformWindow* live = liveWindow(window);
    return live ? live->procedure : nullptr;
}

HWND homeWindowToPaint(HWND only) {
    for (PlatformWindow& window : windowTable) {
        if (window.used && window.visible && window.needsPaint && !window.minimized &&
            !outOfSight(&window) && (!only || only == &window)) {
            return &window;
        }
    }
    return nullptr;
}

void homeDestroyWindow(HWND window) {
    if (PlatformWindow* live = liveWindow(window)) {
        destroyWindow(live);
    }
}

void homeBeforeDispatch(const MSG& message) {
    PlatformWindow* window = liveWindow(message.hwnd);
    if (message.message == WM_PAINT && window && window->onBackground) {
        chooseBackgroundOutput(window); // the output this paint draws on
    }
}

BOOL WaitMessage() {
    if (messagesWaiting()) {
        return 1;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !backgroundOpen()) {
        return 0; // no window system: nothing could ever arrive
    }
    waitForEvent(INFINITE);
    return 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (messagesWaiting()) {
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
