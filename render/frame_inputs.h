// Values that the application shell writes and the renderer reads each frame.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern float elapsed;       // seconds from the clock start to this frame's reading
extern float frameDelta;    // seconds since the previous frame's reading
extern int32_t clientWidth; // client area in pixels, from the latest size event
extern int32_t clientHeight;
extern HWND mainWindow;   // the program's one window
extern bool fpsDisplayed; // the frame rate is drawn in the picture's lower left corner

// Every value above as the program is loaded: zero, and no window.
void resetFrameInputs();
