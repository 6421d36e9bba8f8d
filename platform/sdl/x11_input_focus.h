// The keyboard focus on an X server without a window manager, given back as a window goes.
#pragma once

#include <SDL.h>

// Where no window manager runs, SDL gives a window it shows the focus with nowhere to revert
// to: should the window go without its clean end (SIGKILL, a server that stopped answering),
// the focus would be left on no window, and the display would take no key. The focus the
// shown window has is set again to revert to the pointer's window, which the server then does
// by itself. Nothing for a window of another driver, or one without the focus.
void keepFocusRevertible(SDL_Window* window);

// Notes the keyboard focus as a new window finds it; gives it back as the window goes, on an
// X server where no window manager does that. Nothing for a window of another driver.
void noteInputFocus(SDL_Window* window);
void restoreInputFocus(SDL_Window* window);
