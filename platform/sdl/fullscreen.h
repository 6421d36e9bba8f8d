// Fullscreen at the start of the run, as the window is made and first shown.
#pragma once

#include <SDL.h>

#include "platform/sdl/window_table.h"

// The flags the window is created with to fill the screen from its first frame, when the
// settings ask for it and the window system would otherwise show it windowed first.
Uint32 startFullscreenFlags();

// Makes the window fill the screen before it is first shown, when the settings ask for it.
void applyStartFullscreen(PlatformWindow* window);

// Keeps every window that covers the screen itself covering it, at the size it has now: called
// when the screen's size has changed.
void followScreens();
