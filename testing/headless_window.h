// A window with a current OpenGL context made through the platform layer without a screen:
// SDL's offscreen driver, so every pixel comes from Mesa's software renderer.
#pragma once

#include "platform/platform.h"

// Chooses SDL's offscreen video driver unless SDL_VIDEODRIVER already names one. Must run
// before the platform layer first starts SDL's video.
void preferOffscreenVideo();

// Registers a class for `procedure` (own device context, redraw on resize) and creates and
// shows a window of width x height with it; `procedure` makes the context current in its
// WM_CREATE and takes the client size in WM_SIZE. Null when registration or creation fails.
HWND openHeadlessWindow(const char* className, WNDPROC procedure, const char* title, int width,
                        int height);
