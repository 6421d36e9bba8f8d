// A 640x480 window of the platform layer for the benchmarks that need one.
#pragma once

#include "platform/platform.h"

// Registers the class and creates the window, not yet shown, under the video driver the
// environment names (the offscreen one when none is named); null when it cannot be made.
HWND createBenchWindow(WNDPROC procedure, const char* className);
