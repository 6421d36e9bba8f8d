// The shell's and renderer's shared values as the program starts them, and the SDL events
// that drive the shell as the user and the window system would. No test framework: the fuzz
// target includes it too.
#pragma once

#include <SDL.h>

#include "app/win_main.h"
#include "app/window_proc.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"
#include "testing/program_state.h"

// No windows or classes left from an earlier run, and every shared value at program start.
inline void resetShellState() {
    platformResetWindows();
    platformFailContextCreation(false);
    platformSetMessageBoxAnswer(0);
    platformObserveDispatch(nullptr);
    settings = Settings{};
    resetWinMain();
    resetWindowProc();
    resetRendererState();
}

// A key pressed (not repeated, no modifiers) in the window.
inline SDL_Event keyDownEvent(HWND window, SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = platformWindowId(window);
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    return event;
}

// A window event of the given kind (SDL_WINDOWEVENT_CLOSE, ...) with no data.
inline SDL_Event windowEvent(HWND window, Uint8 kind) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = platformWindowId(window);
    event.window.event = kind;
    return event;
}
