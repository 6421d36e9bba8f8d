// Fullscreen on an X server: whether the window manager gives it, the frame a window manager
// that died leaves behind, and, where the layer covers the screen itself, the screen's area as
// it is now and the news that its size changed.
#pragma once

#include <SDL.h>

// True unless the window is on an X server where no window manager offers EWMH fullscreen.
bool systemFullscreens(SDL_Window* window);
// Forgets the frame a window manager that died left on the window, before it is moved.
void forgetDeadFrame(SDL_Window* window);
// The area of the monitor the window's centre is on, as the server has it now (XRandR's
// monitors, or the whole screen); false for a window of another driver.
bool currentScreenArea(SDL_Window* window, SDL_Rect& area);
// While a window covers the screen itself, the layer hears of the screen's size changes
// (a RANDR mode change, a monitor plugged in): on, or off again.
void followScreenSize(SDL_Window* window, bool follow);
// True for SDL's event of the X server's notice that the screen's size changed.
bool screenSizeChanged(const SDL_Event& event);
