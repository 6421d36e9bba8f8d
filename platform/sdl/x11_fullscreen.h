// Fullscreen on an X server: whether the window manager gives it, and the frame a window
// manager that died leaves behind.
#pragma once

#include <SDL.h>

// True unless the window is on an X server where no window manager offers EWMH fullscreen.
bool systemFullscreens(SDL_Window* window);
// Forgets the frame a window manager that died left on the window, before it is moved.
void forgetDeadFrame(SDL_Window* window);
