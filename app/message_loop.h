// The message loop of the program's one window: messages first, a frame whenever none waits
// (or, with a frame rate set, whenever the next frame is due), and sleep while the window
// cannot be seen.
#pragma once

#include "platform/platform.h"

// Runs until WM_QUIT: dispatches every waiting message; when none waits, invalidates `window`
// so that its paint draws the next frame, or, while no frame could be seen (minimised,
// hidden or empty), waits for the window system's next message. With a frame rate (frames a
// second, 0 for as many as can be drawn), a frame that is not due yet is waited for, and a
// message that arrives meanwhile is taken at once. Returns the quit message's wParam.
int runMessageLoop(HWND window, int frameRate = 0);

// One pass of that loop; `message` holds what the pass took (WM_QUIT ends the loop).
void messageLoopPass(HWND window, MSG& message);
