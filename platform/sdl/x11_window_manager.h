// What the layer's X11 sources ask of the window manager directly, beside SDL. Only sources
// built for SDL's X11 driver include this header.
#pragma once

#include <X11/Xlib.h>

// True when an EWMH window manager runs on the screen of `root`.
bool windowManagerRuns(Display* display, Window root);
// True when such a window manager runs on the default screen and offers EWMH fullscreen.
bool windowManagerFullscreens(Display* display);
// True when `window` exists on the display (X errors are caught, not reported).
bool windowExists(Display* display, Window window);
