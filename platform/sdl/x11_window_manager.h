// What the layer's X11 sources share beside SDL: an SDL window's X window, the one way to make
// a request whose X errors are caught, not reported, and what the window manager offers. Only
// the x11_ sources include this header.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

// The X connection and window of an SDL window; false when it has none (another driver).
bool x11WindowOf(SDL_Window* window, Display*& display, Window& xwindow);

// Runs `request(display, context)` with the X errors it causes caught rather than passed to
// the error handler in place: the requests sent before are synced first, and the request's
// own errors are read before the handler is put back. False when an error came.
bool withoutXError(Display* display, void (*request)(Display*, void*), void* context);
// The same for a callable `request(display)`.
template <typename Request> bool withoutXError(Display* display, Request&& request) {
    return withoutXError(
        display, [](Display* d, void* r) { (*static_cast<Request*>(r))(d); },
        static_cast<void*>(&request));
}

// The attributes of `window`; false when there is no such window (the X error is caught, not
// reported).
bool windowAttributes(Display* display, Window window, XWindowAttributes& out);
// True when `window` exists on the display.
bool windowExists(Display* display, Window window);

// True when an EWMH window manager runs on the screen of `root`.
bool windowManagerRuns(Display* display, Window root);
// True when such a window manager runs on the default screen and offers EWMH fullscreen.
bool windowManagerFullscreens(Display* display);

struct FrameExtents {
    int left, right, top, bottom;
};
// The frame the window manager will put round `window`, asked for before it is shown; false
// when no window manager says.
bool frameExtents(Display* display, Window window, FrameExtents& out);
