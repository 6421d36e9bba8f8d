// The window procedure of the program's one window and the pieces it calls: viewport, keys and
// the frame clock (the pixel format is pixel_format.h's).
#pragma once

#include <cstdint>

#include "app/pixel_format.h"
#include "platform/platform.h"

extern HDC deviceContext;        // the window's own device context
extern HGLRC renderContext;      // current from creation to destruction
extern int64_t counterFrequency; // counts per second of the frame clock
extern int64_t counterStart;     // the counter when the clock started

// Once elapsed reaches FrameClockLimit seconds the clock start moves forward by a whole
// multiple of FrameClockRebase, so that elapsed, a float, keeps steps far below a frame.
constexpr int64_t FrameClockLimit = 32;
constexpr int64_t FrameClockRebase = 16;

// Creation, size, paint, F11, characters and destruction; everything else gets default
// handling.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A frame steps the scene by the time since the frame before, but by at most MaxFrameDelta
// seconds (or, with a frame rate set below 8 a second, two of its periods): after a time the
// fire could not be seen or the program did not run (a hidden, minimised or unmapped window, a
// tab in the background, a stopped process, a machine that slept) the fire goes on from where
// it was left, where a step over the whole gap would light every flame owed for it at once.
// A quarter of a second lights at most 25 flames at once, while a machine that draws 4 frames
// a second still sees the fire in real time.
constexpr double MaxFrameDelta = 0.25;

// One reading of the frame clock, the counter at `counterReading`: elapsed rounded from the
// exact seconds since counterStart, frameDelta from those seconds less the previous elapsed
// (at most the bound above), then the clock start moved forward once elapsed reaches
// FrameClockLimit. Paint calls it with the performance counter; the frame tool with its fixed
// steps.
void readFrameClock(int64_t counterReading);

// The most a frame steps the scene, in seconds, at the frame rate of the settings.
double frameDeltaLimit();

// The OpenGL viewport over the client area; a height of 0 becomes 1.
void resizeViewport(int32_t width, int32_t height);

// F11 without Ctrl, Alt or the logo key switches the window between fullscreen and windowed;
// a held key switches once, not at the keyboard's repeat rate. True when the key was F11.
bool handleFullscreenKey(HWND window, WPARAM virtualKey, LPARAM lParam);

// Applies one character code: 13 toggles the animation, 32 the camera, 27 puts the fire out.
void handleKey(WPARAM code);

// The window procedure's state as the program is loaded: no device or OpenGL context, no pixel
// format request built yet (resetPixelFormat), the frame clock not started.
void resetWindowProc();
