// Fullscreen on an X server. Where no window manager offers EWMH fullscreen, SDL would take
// the window for fullscreen and report the screen's size while the window itself stays as it
// was, so there the layer covers the screen with the window itself (fullscreen.cpp). SDL keeps
// the size a screen had when it started, so the area to cover is read from the server, and its
// changes are heard on the root window.

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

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

bool currentScreenArea(SDL_Window* window, SDL_Rect& area) {
    Display* display = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, display, xwindow)) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    Window unused = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, root, &unused, &x, &y, &width, &height, &border, &depth)) {
        return false;
    }
    area = SDL_Rect{0, 0, int(width), int(height)};
    int centreX = 0, centreY = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &centreX, &centreY);
    SDL_GetWindowSize(window, &w, &h);
    centreX += w / 2;
    centreY += h / 2;
    int event = 0, error = 0, major = 0, minor = 0, count = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return true; // no monitors to tell apart: the whole screen
    }
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& one = monitors[i];
        const SDL_Rect monitor = {one.x, one.y, one.width, one.height};
        const SDL_Point centre = {centreX, centreY};
        if (SDL_PointInRect(&centre, &monitor)) {
            area = monitor;
            break;
        }
    }
    if (monitors) {
        XRRFreeMonitors(monitors);
    }
    return true;
}

void followScreenSize(SDL_Window* window, bool follow) {
    Display* display = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, display, xwindow)) {
        return;
    }
    // SDL's connection listens to the root's properties; its size comes with its structure.
    XSelectInput(display, DefaultRootWindow(display),
                 PropertyChangeMask | (follow ? StructureNotifyMask : 0));
    XFlush(display);
    SDL_EventState(SDL_SYSWMEVENT, follow ? SDL_ENABLE : SDL_DISABLE);
}

bool screenSizeChanged(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == ConfigureNotify && x.xconfigure.window == DefaultRootWindow(x.xany.display);
}
