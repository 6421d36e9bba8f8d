// The size an X11 window opens at: the desktop's scale and the window manager's frame.
#pragma once

#include <SDL.h>

// Before the window is first shown: its size, asked for at 96 DPI with the frame included,
// becomes that many times over on an X11 desktop at a higher scale, less the frame the window
// manager will put round it. Nothing for a window of another driver, where the compositor
// scales and draws no frame that the size includes.
void fitToDesktop(SDL_Window* window);
