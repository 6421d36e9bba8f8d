// The message loop of the program's one window: messages first, a frame whenever none waits,
// and sleep while the window cannot be seen.
#pragma once

#include "platform/platform.h"

// Runs until WM_QUIT: dispatches every waiting message; when none waits, invalidates `window`
// so that its paint draws the next frame, or, while no frame could be seen (minimised,
// hidden or empty), waits for the window system's next message. Returns the quit message's
// wParam.
int runMessageLoop(HWND window);

// One pass of that loop; `message` holds what the pass took (WM_QUIT ends the loop).
void messageLoopPass(HWND window, MSG& message);
