// The size an X11 window opens at. The desktop's scale is its Xft.dpi resource (96 at 100 %),
// rounded to a whole factor as desktops round it, so a window can open at the size the user
// means; the window manager's frame is asked for before the window is shown.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cmath>
#include <cstdlib>

#include "platform/sdl/x11_window_manager.h"
#include "platform/sdl/x11_window_size.h"

namespace {

// Xft.dpi from the root window's resources, read now rather than from Xlib's copy made when
// the display opened; 0 when it is not set or not a number.
double resourceDpi(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    double dpi = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20,
                           False, XA_STRING, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_STRING && format == 8 && data) {
        XrmInitialize();
        XrmDatabase database = XrmGetStringDatabase(reinterpret_cast<const char*>(data));
        char* valueType = nullptr;
        XrmValue value = {0, nullptr};
        if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &valueType, &value) &&
            value.addr) {
            char* end = nullptr;
            dpi = std::strtod(value.addr, &end);
            if (end == value.addr || !std::isfinite(dpi)) {
                dpi = 0;
            }
        }
        if (database) {
            XrmDestroyDatabase(database);
        }
    }
    if (data) {
        XFree(data);
    }
    return dpi;
}

// How many times the size of a window at 96 DPI the desktop's windows are.
int desktopScale(Display* display) {
    // 144 (150 %) rounds up to 2 as 192 does; a factor past 4 is no desktop's setting.
    long factor = std::lround(resourceDpi(display) / 96.0);
    return factor < 1 ? 1 : factor > 4 ? 4 : int(factor);
}

} // namespace

void fitToDesktop(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, display, xwindow)) {
        return;
    }
    int outerW = 0, outerH = 0;
    SDL_GetWindowSize(window, &outerW, &outerH);
    int scale = desktopScale(display);
    if (scale > 1) {
        outerW *= scale;
        outerH *= scale;
        SDL_SetWindowSize(window, outerW, outerH);
    }
    // Where the window manager tells the frame's size, the client area gets the rest.
    FrameExtents frame;
    if (frameExtents(display, xwindow, frame)) {
        int clientW = outerW - frame.left - frame.right;
        int clientH = outerH - frame.top - frame.bottom;
        if (clientW > 0 && clientH > 0) {
            SDL_SetWindowSize(window, clientW, clientH);
        }
    }
}
