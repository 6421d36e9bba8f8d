// What the layer asks of X11 directly, beside SDL: an SDL window's X window, requests with
// their X errors caught, whether a window manager runs, whether it offers fullscreen, and the
// frame it will put round a window, asked for before the window is mapped (the EWMH
// frame-extents request), so that the outer size can include it.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "platform/sdl/x11_window_manager.h"

namespace {

bool errorSeen = false;

int noteError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

// The window that `window`'s _NET_SUPPORTING_WM_CHECK names, or None; X errors (a window that
// no longer exists) give None instead of going to SDL's handler.
Window checkWindowOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    int read = BadImplementation;
    bool clean = withoutXError(display, [&](Display* d) {
        read = XGetWindowProperty(d, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                  &remaining, &data);
    });
    Window named = None;
    if (clean && read == Success && type == XA_WINDOW && format == 32 && count == 1) {
        named = Window(reinterpret_cast<const long*>(data)[0]);
    }
    if (data) {
        XFree(data);
    }
    return named;
}

} // namespace

bool withoutXError(Display* display, void (*request)(Display*, void*), void* context) {
    XSync(display, False);
    errorSeen = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(noteError);
    request(display, context);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !errorSeen;
}

bool windowManagerRuns(Display* display, Window root) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    // A window manager that died leaves the root's property behind, naming a window that went
    // with it; a live one's check window names itself.
    Window child = checkWindowOf(display, root, check);
    return child != None && checkWindowOf(display, child, check) == child;
}

bool x11WindowOf(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

bool windowAttributes(Display* display, Window window, XWindowAttributes& out) {
    Status got = 0;
    bool clean =
        withoutXError(display, [&](Display* d) { got = XGetWindowAttributes(d, window, &out); });
    return got != 0 && clean;
}

bool windowExists(Display* display, Window window) {
    XWindowAttributes attributes;
    return windowAttributes(display, window, attributes);
}

bool windowManagerFullscreens(Display* display) {
    Window root = DefaultRootWindow(display);
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    if (windowManagerRuns(display, root) &&
        XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !offered; ++i) {
            offered = atoms[i] == fullscreen;
        }
    }
    if (data) {
        XFree(data);
    }
    return offered;
}

namespace {

bool readExtents(Display* display, Window window, Atom extents, long out[4]) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type,
                                    &format, &count, &remaining, &data) == Success &&
                 type == XA_CARDINAL && format == 32 && count == 4;
    if (found) {
        const long* values = reinterpret_cast<const long*>(data);
        for (int i = 0; i < 4; ++i) {
            out[i] = values[i];
        }
    }
    if (data) {
        XFree(data);
    }
    return found;
}

// The longest wait for the window manager's answer.
constexpr Uint64 AnswerWaitMs = 200;

// Which property change to look for among the queued events.
struct PropertyWatch {
    Window window;
    Atom property;
    bool seen;
};

// A predicate for XCheckIfEvent that takes no event: it only notes whether the change is
// queued, and leaves every event where it is for SDL.
Bool notesPropertyChange(Display*, XEvent* event, XPointer arg) {
    PropertyWatch* watch = reinterpret_cast<PropertyWatch*>(arg);
    if (event->type == PropertyNotify && event->xproperty.window == watch->window &&
        event->xproperty.atom == watch->property) {
        watch->seen = true;
    }
    return False;
}

} // namespace

bool frameExtents(Display* display, Window xwindow, FrameExtents& out) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes) ||
        !windowManagerRuns(display, attributes.root)) {
        return false;
    }
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = xwindow;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, attributes.root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &request);
    // The window manager answers by setting the property, which SDL's windows hear of as a
    // PropertyNotify: sleep on the display connection until it comes, not in fixed delays.
    const Uint64 deadline = SDL_GetTicks64() + AnswerWaitMs;
    long values[4] = {0, 0, 0, 0};
    for (;;) {
        if (readExtents(display, xwindow, extents, values)) {
            out = FrameExtents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
            return true;
        }
        PropertyWatch watch = {xwindow, extents, false};
        XEvent unused;
        for (;;) {
            XCheckIfEvent(display, &unused, notesPropertyChange,
                          reinterpret_cast<XPointer>(&watch));
            if (watch.seen) {
                break;
            }
            const Uint64 now = SDL_GetTicks64();
            if (now >= deadline) {
                return false;
            }
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, int(deadline - now));
            XEventsQueued(display, QueuedAfterReading);
        }
    }
}
