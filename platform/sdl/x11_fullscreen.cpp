// Fullscreen on an X server. Where no window manager offers EWMH fullscreen, SDL would take
// the window for fullscreen and report the screen's size while the window itself stays as it
// was, so there the layer covers the screen with the window itself (fullscreen.cpp).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl/x11_fullscreen.h"
#include "platform/sdl/x11_window_manager.h"

bool systemFullscreens(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = None;
    return !x11WindowOf(window, display, xwindow) || windowManagerFullscreens(display);
}

// A window manager that died leaves its frame's size on the window, and SDL keeps placing the
// window as if that frame were still round it. The window now has no frame: its extents are
// set to zero, and SDL reads them before it moves the window.
void forgetDeadFrame(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, display, xwindow)) {
        return;
    }
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == None) {
        return;
    }
    const long none[4] = {0, 0, 0, 0};
    XChangeProperty(display, xwindow, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(none), 4);
    XSync(display, False);
    SDL_PumpEvents();
}
