// The keyboard focus on an X server without a window manager: SDL gives its window the focus
// when it is shown, with nowhere to go back to when the window goes. The focus reverts to the
// pointer's window instead, and the focus the window found is given back when it is destroyed,
// so that the display still takes keys afterwards, after an abrupt end too.

#include <X11/Xlib.h>

#include "platform/sdl/x11_input_focus.h"
#include "platform/sdl/x11_window_manager.h"

namespace {

Window focusFound = PointerRoot;

} // namespace

void noteInputFocus(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, display, xwindow)) {
        return;
    }
    int revert = 0;
    Window focus = None;
    XGetInputFocus(display, &focus, &revert);
    focusFound = focus == None ? PointerRoot : focus;
}

namespace {

// The X window of `window` and where the input focus is now, on a display where no window
// manager looks after the focus; false where one does, or where the window is not X11's.
bool focusWithoutManager(SDL_Window* window, Display*& display, Window& xwindow, Window& focus,
                         int& revert) {
    if (!x11WindowOf(window, display, xwindow) ||
        windowManagerRuns(display, DefaultRootWindow(display))) {
        return false;
    }
    XGetInputFocus(display, &focus, &revert);
    return true;
}

} // namespace

void keepFocusRevertible(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = None;
    Window focus = None;
    int revert = 0;
    if (!focusWithoutManager(window, display, xwindow, focus, revert)) {
        return;
    }
    if (focus == xwindow && revert != RevertToPointerRoot) {
        XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
}

void restoreInputFocus(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = None;
    Window focus = None;
    int revert = 0;
    if (!focusWithoutManager(window, display, xwindow, focus, revert)) {
        return;
    }
    if (focus != xwindow && focus != None) {
        return; // the focus has moved on since
    }
    Window back = focusFound;
    if (back != PointerRoot && !windowExists(display, back)) {
        back = PointerRoot;
    }
    XSetInputFocus(display, back, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}
