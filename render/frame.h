// One frame: view volume check, frame-rate title, scene step, close request, logs, flames.
#pragma once

#include <cstdint>

extern int32_t frameCount; // frames finished since the last title update
extern float lastFpsTime;  // elapsed at the last title update; NaN before the first frame

// Draws one frame into the current context; the caller swaps the buffers.
void renderFrame();

// Moves the last title update back by `seconds`, as the frame clock moves its start forward.
void shiftFrameClock(double seconds);

// The frame-rate count as the program is loaded: no frames, no title update yet.
void resetFrameCount();

// The corners of a flame's hexagon about (x, y): the left and right corners, the inner
// x of the top and bottom edges, and the heights of those edges.
struct FlameHexagon {
    float left, right, innerLeft, innerRight, top, bottom;
};
FlameHexagon flameHexagon(float x, float y, float halfWidth, float halfHeight);

// One flame: a hexagon with a yellow centre of the given alpha and a transparent red rim.
void drawFlame(float x, float y, float halfWidth, float halfHeight, float alpha);
