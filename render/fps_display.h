// The frame rate in the picture's lower left corner, as xscreensaver's modules show it when
// started with -fps: "FPS: 29.9" in white, in a small pixel font.
#pragma once

#include <cstdint>

extern float shownRate; // frames a second at the last title update; NaN before the first

// The glyph of a character the display uses ("FPS: .0123456789"): seven rows, top first, of five
// bits each, the highest bit leftmost; null for any other character.
const uint8_t* fpsGlyph(char c);

constexpr int FpsGlyphScale = 2;    // screen pixels to a glyph pixel, across and down
constexpr int FpsGlyphAdvance = 12; // pixels from one character's left edge to the next
constexpr int FpsCornerMargin = 10; // pixels from the left and the bottom edge to the text

// The text shown: "FPS: 29.9", or "FPS: ..." before the first second is measured.
void fpsText(char* out, int size);

// Draws the text over the frame in the current client area's lower left corner.
void drawFpsDisplay();
