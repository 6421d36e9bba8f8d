// The keyboard focus on an X server without a window manager, given back as a window goes.
#pragma once

#include <SDL.h>

// Notes the keyboard focus as a new window finds it; gives it back as the window goes, on an
// X server where no window manager does that. Nothing for a window of another driver.
void noteInputFocus(SDL_Window* window);
void restoreInputFocus(SDL_Window* window);
