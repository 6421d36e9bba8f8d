// The frame-rate display: each lit pixel of a glyph is one white quad in the flat view's own
// coordinates, so it needs no matrix of its own, only the immediate-mode calls the frame uses.
#include "render/fps_display.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "render/view_volume.h"

float shownRate = NAN;

namespace {

struct Glyph {
    char c;
    uint8_t rows[7];
};

const Glyph glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

// A pixel column or row of the client area, from its left or bottom edge, in view units:
// formed in double and held as a float.
float viewX(const ViewVolume& v, int px) {
    return float(v.left + (v.right - v.left) * double(px) / double(clientWidth));
}
float viewY(const ViewVolume& v, int py) {
    return float(v.bottom + (v.top - v.bottom) * double(py) / double(clientHeight));
}

} // namespace

const uint8_t* fpsGlyph(char c) {
    for (const Glyph& g : glyphs) {
        if (g.c == c) {
            return g.rows;
        }
    }
    return nullptr;
}

void fpsText(char* out, int size) {
    if (std::isnan(shownRate)) {
        std::snprintf(out, size_t(size), "FPS: ...");
    } else {
        std::snprintf(out, size_t(size), "FPS: %.1f", double(shownRate));
    }
}

void drawFpsDisplay() {
    if (clientWidth <= 0 || clientHeight <= 0) {
        return;
    }
    char text[32];
    fpsText(text, sizeof text);
    const ViewVolume v = viewVolumeFor(lastAspect);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (int i = 0; text[i] != '\0'; ++i) {
        const uint8_t* rows = fpsGlyph(text[i]);
        if (!rows) {
            continue;
        }
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if ((rows[row] & (0x10 >> column)) == 0) {
                    continue;
                }
                const int x = FpsCornerMargin + i * FpsGlyphAdvance + column * FpsGlyphScale;
                const int y = FpsCornerMargin + (6 - row) * FpsGlyphScale;
                glVertex2f(viewX(v, x), viewY(v, y));
                glVertex2f(viewX(v, x + FpsGlyphScale), viewY(v, y));
                glVertex2f(viewX(v, x + FpsGlyphScale), viewY(v, y + FpsGlyphScale));
                glVertex2f(viewX(v, x), viewY(v, y + FpsGlyphScale));
            }
        }
    }
    glEnd();
}
