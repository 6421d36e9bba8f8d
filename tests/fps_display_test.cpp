// The frame-rate display on Mesa's software OpenGL: the text read back from the picture, glyph
// by glyph, lands in the lower left corner at its scale for every window shape, is white, and
// leaves every other pixel alone; and a frame draws it only while it is switched on.
#include <GL/gl.h>

#include <cmath>
#include <string>

#include "render/fps_display.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "tests/gl_window_fixture.h"

namespace {

const char Characters[] = "FPS: .0123456789";

// Whether the glyph pixel (column, row) of character cell `cell` is lit in the picture: all
// its scale x scale screen pixels white, or none of them (anything else fails the test).
bool lit(const Image& image, int cell, int column, int row, const std::string& what) {
    const int x0 = FpsCornerMargin + cell * FpsGlyphAdvance + column * FpsGlyphScale;
    const int y0 = FpsCornerMargin + (6 - row) * FpsGlyphScale;
    int white = 0;
    for (int y = y0; y < y0 + FpsGlyphScale; ++y) {
        for (int x = x0; x < x0 + FpsGlyphScale; ++x) {
            const bool isWhite =
                image.red(x, y) == 255 && image.green(x, y) == 255 && image.blue(x, y) == 255;
            white += isWhite ? 1 : 0;
        }
    }
    const int all = FpsGlyphScale * FpsGlyphScale;
    EXPECT_TRUE(white == all || white == 0)
        << what << ": glyph pixel " << column << "," << row << " of cell " << cell
        << " is partly covered (" << white << " of " << all << " white)";
    return white == all;
}

// The text the picture shows from the corner, one cell at a time, '?' for a cell that is no
// glyph; it ends at the first blank cell after the last character.
std::string readText(const Image& image, int cells, const std::string& what) {
    std::string text;
    for (int cell = 0; cell < cells; ++cell) {
        char found = '?';
        for (const char* c = Characters; *c; ++c) {
            const uint8_t* rows = fpsGlyph(*c);
            bool same = true;
            for (int row = 0; row < 7 && same; ++row) {
                for (int column = 0; column < 5 && same; ++column) {
                    same = lit(image, cell, column, row, what) ==
                           ((rows[row] & (0x10 >> column)) != 0);
                }
            }
            if (same) {
                found = *c;
                break;
            }
        }
        text += found;
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// White pixels outside the cells of `cells` characters.
int whiteOutside(const Image& image, int cells) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool inside = x >= FpsCornerMargin &&
                                x < FpsCornerMargin + cells * FpsGlyphAdvance &&
                                y >= FpsCornerMargin && y < FpsCornerMargin + 7 * FpsGlyphScale;
            if (!inside && !image.black(x, y)) {
                ++count;
            }
        }
    }
    return count;
}

class FpsDisplayTest : public RenderTest {};

TEST_F(FpsDisplayTest, TheRateReadsBackFromTheCornerForEveryWindowShape) {
    const struct {
        int width, height;
        float rate;
        const char* text;
    } cases[] = {
        {640, 480, NAN, "FPS: ..."},        {640, 480, 29.94f, "FPS: 29.9"},
        {640, 480, 1000.0f, "FPS: 1000.0"}, {800, 300, 30.0f, "FPS: 30.0"},
        {300, 600, 7.25f, "FPS: 7.2"},      {161, 41, 60.0f, "FPS: 60.0"},
    };
    for (const auto& c : cases) {
        start(c.width, c.height);
        initRenderer();
        shownRate = c.rate;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFpsDisplay();
        const Image image = readClientArea();
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        const int cells = int(std::string(c.text).size()) + 1;
        const bool fits = FpsCornerMargin + cells * FpsGlyphAdvance <= c.width;
        const std::string text = readText(image, fits ? cells : (c.width - 10) / 12, what);
        EXPECT_EQ(text, std::string(c.text).substr(0, text.size())) << what;
        EXPECT_GE(text.size(), fits ? std::string(c.text).size() : 11u) << what;
        EXPECT_EQ(whiteOutside(image, cells), 0) << what << ": pixels lit outside the text";
        if (::testing::Test::HasFailure()) {
            savePng(image, "fps_display_" + what + ".png");
        }
    }
}

// A frame draws the display only while it is switched on, over the fire, which has no white.
TEST_F(FpsDisplayTest, AFrameDrawsTheRateOnlyWhenItIsShown) {
    for (bool shown : {false, true}) {
        start(640, 480);
        initRenderer();
        fpsDisplayed = shown;
        shownRate = 59.5f;
        for (int i = 0; i < 50; ++i) { // half a second: no title update changes the rate
            frameDelta = 0.01f;
            elapsed = float(double(elapsed) + 0.01);
            renderFrame();
        }
        const Image image = readClientArea();
        int white = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                white += image.blue(x, y) == 255 ? 1 : 0;
            }
        }
        if (shown) {
            EXPECT_EQ(readText(image, 10, "a frame"), "FPS: 59.5");
        } else {
            EXPECT_EQ(white, 0) << "white pixels without the display";
        }
        fpsDisplayed = false;
    }
}

} // namespace
