// The flames of a frame on Mesa's software OpenGL: the hexagon's glow from a yellow centre to
// a transparent red rim, added to what is below it whatever its depth.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "tests/frame_fixture.h"

namespace {

// ---- Flames ----

// Draws flames straight, with blending on as the frame has it.
void drawFlames(std::initializer_list<std::array<float, 5>> flames) {
    glEnable(GL_BLEND);
    for (const auto& f : flames) {
        drawFlame(f[0], f[1], f[2], f[3], f[4]);
    }
    glDisable(GL_BLEND);
}

// A background with a different colour at every pixel, drawn without blending.
void drawBackground() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor3f(0.1f, 0.2f, 0.9f);
    glVertex2f(-2.0f, -1.0f);
    glColor3f(0.9f, 0.1f, 0.3f);
    glVertex2f(2.0f, -1.0f);
    glColor3f(0.2f, 0.8f, 0.1f);
    glVertex2f(2.0f, 1.0f);
    glColor3f(0.5f, 0.5f, 0.5f);
    glVertex2f(-2.0f, 1.0f);
    glEnd();
}

// The view point at the centre of pixel (px, py), as a float.
float centreX(int px) {
    return float(viewX(px, Bounds640x480));
}
float centreY(int py) {
    return float(viewY(py, Bounds640x480));
}

TEST_F(FrameTest, FlameWithAlphaZeroChangesNoPixel) {
    drawBackground();
    const Image before = readClientArea();
    drawFlames({{0.0f, 0.0f, 0.5f, 0.4f, 0.0f}, {-0.7f, 0.3f, 1.0f, 1.0f, 0.0f}});
    const Image after = readClientArea();
    EXPECT_TRUE(before.rgb == after.rgb) << "a flame of alpha 0 adds nothing anywhere";
}

TEST_F(FrameTest, FlameCentreGainsFullRedAndGreenAndNoBlue) {
    glClearColor(0.2f, 0.2f, 0.2f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const Image before = readClientArea();
    drawFlames({{centreX(320), centreY(240), 0.5f, 0.4f, 1.0f}});
    const Image after = readClientArea();
    savePng(after, "flame_alpha1_on_grey.png");
    EXPECT_EQ(after.red(320, 240), 255) << "full red at the centre";
    EXPECT_EQ(after.green(320, 240), 255) << "full green at the centre";
    EXPECT_EQ(after.blue(320, 240), before.blue(320, 240)) << "no blue added";
}

TEST_F(FrameTest, FlameGlowFallsFromYellowToTransparentRedAcrossTheHexagon) {
    const int cx = 320, cy = 240;
    const float halfWidth = 0.5f, halfHeight = 0.4f;
    const float alpha = 0.8f;
    drawFlames({{centreX(cx), centreY(cy), halfWidth, halfHeight, alpha}});
    const Image image = readClientArea();
    savePng(image, "flame_profile.png");
    const double pxPerUnit = 240.0; // 640x480: 480 pixels over 2 units, both ways

    // At fraction t of the way from the rim to the centre: red t * alpha, green t^2 * alpha.
    struct Towards {
        const char* rim;
        double dx, dy; // the rim point, in radii from the centre
    };
    const Towards directions[] = {{"left corner", -1.0, 0.0},
                                  {"right corner", 1.0, 0.0},
                                  {"top edge", 0.0, 0.8660254},
                                  {"bottom edge", 0.0, -0.8660254}};
    for (const Towards& d : directions) {
        for (double t : {0.25, 0.5, 0.75}) {
            const int x = cx + int(std::lround((1.0 - t) * d.dx * halfWidth * pxPerUnit));
            const int y = cy + int(std::lround((1.0 - t) * d.dy * halfHeight * pxPerUnit));
            // The pixel centre may lie half a pixel off the sampled fraction.
            const double tx = d.dx != 0.0 ? 1.0 - (x - cx) / (d.dx * halfWidth * pxPerUnit)
                                          : 1.0 - (y - cy) / (d.dy * halfHeight * pxPerUnit);
            EXPECT_NEAR(image.red(x, y), 255.0 * tx * alpha, 2.5) << d.rim << " t " << t;
            EXPECT_NEAR(image.green(x, y), 255.0 * tx * tx * alpha, 2.5) << d.rim << " t " << t;
            EXPECT_EQ(image.blue(x, y), 0) << d.rim << " t " << t;
        }
    }

    // The outline: a hexagon from the left corner, its flat top and bottom at 0.866 radii.
    struct Point {
        double u, v; // in radii from the centre
        bool inside;
    };
    const Point outline[] = {
        {-0.95, 0.0, true},   {-1.05, 0.0, false},   {0.95, 0.0, true},     {1.05, 0.0, false},
        {0.0, 0.8, true},     {0.0, 0.93, false},    {0.0, -0.8, true},     {0.0, -0.93, false},
        {0.45, 0.8, true},    {0.45, 0.93, false},   {-0.45, -0.8, true},   {-0.45, -0.93, false},
        {0.68, 0.433, true},  {0.82, 0.433, false},  {-0.68, -0.433, true}, {-0.82, -0.433, false},
        {-0.68, 0.433, true}, {-0.82, 0.433, false},
    };
    for (const Point& p : outline) {
        const int x = cx + int(std::lround(p.u * halfWidth * pxPerUnit));
        const int y = cy + int(std::lround(p.v * halfHeight * pxPerUnit));
        EXPECT_EQ(image.red(x, y) > 0, p.inside)
            << "(" << p.u << ", " << p.v << ") radii from the centre is "
            << (p.inside ? "inside" : "outside") << " the hexagon";
    }
}

TEST_F(FrameTest, OverlappingFlamesAddUp) {
    const std::array<float, 5> a = {-0.2f, 0.0f, 0.5f, 0.4f, 0.4f};
    const std::array<float, 5> b = {0.15f, 0.1f, 0.4f, 0.5f, 0.45f};
    glClear(GL_COLOR_BUFFER_BIT);
    drawFlames({a});
    const Image onlyA = readClientArea();
    glClear(GL_COLOR_BUFFER_BIT);
    drawFlames({b});
    const Image onlyB = readClientArea();
    glClear(GL_COLOR_BUFFER_BIT);
    drawFlames({a, b});
    const Image both = readClientArea();
    savePng(both, "flames_overlap.png");

    int overlap = 0;
    int worst = 0;
    for (size_t i = 0; i < both.rgb.size(); ++i) {
        if (onlyA.rgb[i] > 0 && onlyB.rgb[i] > 0) {
            ++overlap;
        }
        worst = std::max(worst, std::abs(int(both.rgb[i]) - int(onlyA.rgb[i]) - int(onlyB.rgb[i])));
    }
    EXPECT_GT(overlap, 1000) << "expected the two flames to overlap";
    EXPECT_LE(worst, 1) << "each channel of the overlap is the sum of the two flames";
}

TEST_F(FrameTest, FlameOverALogAddsToTheLogWhateverItsDepth) {
    frameAt(0.0f, 0.0f);
    // A point on the side of log 0 that faces the camera, halfway along.
    const ScreenVertex& a = logMeshes[0].rings[2][3];
    const ScreenVertex& b = logMeshes[0].rings[2][4];
    const int x = pixelX((double(a.x) + b.x) / 2.0), y = pixelY((double(a.y) + b.y) / 2.0);
    // The flame's centre goes on that pixel's centre, where it adds its full alpha.
    const double sx = viewX(x, Bounds640x480), sy = viewY(y, Bounds640x480);
    frameAt(0.0f, 0.0f);
    const Image logsOnly = readClientArea();
    ASSERT_FALSE(logsOnly.black(x, y)) << "expected a log at the probe";

    // A flame 7 units away, behind every log, whose projection is centred on that point.
    animating = 0;
    particleCount = 1;
    Particle& f = particles[0];
    f.position = Vector(float(sx * 7.0 / 2.0), 7.0f, float(sy * 7.0 / 2.0));
    f.velocity = Vector(0.0f, 0.0f, 0.0f);
    f.size = Vector(0.67f, 1.0f, 0.3f);
    f.opacity = 0.3f;
    f.life = 2.0f;
    frameAt(0.0f, 0.0f);
    ASSERT_NEAR(f.screenX, sx, 1e-5);
    ASSERT_NEAR(f.screenY, sy, 1e-5);
    const Image withFlame = readClientArea();
    savePng(withFlame, "flame_over_log.png");

    const double added = 255.0 * 0.3;
    EXPECT_NEAR(withFlame.red(x, y), logsOnly.red(x, y) + added, 2) << "log red plus the flame";
    EXPECT_NEAR(withFlame.green(x, y), logsOnly.green(x, y) + added, 2)
        << "log green plus the flame";
    EXPECT_EQ(withFlame.blue(x, y), logsOnly.blue(x, y)) << "the flame adds no blue";
}

} // namespace
