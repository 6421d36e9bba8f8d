// What the layer's X11 sources share beside SDL: an SDL window's X window, reads that catch X
// errors, and what the window manager offers. Only sources built for SDL's X11 driver include
// this header.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

// The X connection and window of an SDL window; false when it has none (another driver).
bool x11WindowOf(SDL_Window* window, Display*& display, Window& xwindow);
// The attributes of `window`; false when there is no such window (the X error is caught, not
// reported).
bool windowAttributes(Display* display, Window window, XWindowAttributes& out);

// True when an EWMH window manager runs on the screen of `root`.
bool windowManagerRuns(Display* display, Window root);
// True when such a window manager runs on the default screen and offers EWMH fullscreen.
bool windowManagerFullscreens(Display* display);
// True when `window` exists on the display.
bool windowExists(Display* display, Window window);
