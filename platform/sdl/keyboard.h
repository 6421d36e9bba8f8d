// The SDL home's keyboard: SDL's key events as the emulated Win32's neutral key presses. Only
// platform/sdl/ includes this header.
#pragma once

#include <SDL.h>

#include "platform/emulated/keyboard.h"

// The key press an SDL key-down event reports: its key by SDL's key code, its modifiers by
// SDL's, its repeat, and its scancode.
KeyPress keyPressOf(const SDL_KeyboardEvent& event);
