// Renderer set-up and the view volume, checked on Mesa's software OpenGL: the fixed state,
// the log colours, and where the always-visible rectangle lands for each window shape.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"
#include "tests/gl_window_fixture.h"

namespace {

// As a double this lies between two neighbouring floats, so a float ratio is always strictly above
// or below it and never equal.
const double FourThirds = 4.0 / 3.0;

// The view bounds that the projection matrix holds (an orthographic matrix with no skew).
ViewBounds projectionBounds() {
    // OpenGL stores matrices by column: entries 0 and 5 hold 2 / width and 2 / height of the view,
    // and 12 and 13 hold the negated centre divided by the half size. Entry 0 of 0.75 with entry
    // 12 of 0 therefore gives -4/3 to 4/3. Entries 0 and 5 must not be zero, so the zero-height
    // step below reads the matrix directly.
    double m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    const double halfWidth = 1.0 / m[0];
    const double halfHeight = 1.0 / m[5];
    const double centreX = -m[12] * halfWidth;
    const double centreY = -m[13] * halfHeight;
    return {centreX - halfWidth, centreX + halfWidth, centreY - halfHeight, centreY + halfHeight};
}

// Checks whatever projection is current, so the call has to follow the start or frame under test
// and come before anything replaces the matrix.
void expectBounds(const ViewBounds& expected, const std::string& what) {
    const ViewBounds actual = projectionBounds();
    // The matrix is held in single precision.
    const double tolerance = 1e-6;
    EXPECT_NEAR(actual.left, expected.left, tolerance) << what << ": left bound";
    EXPECT_NEAR(actual.right, expected.right, tolerance) << what << ": right bound";
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance) << what << ": bottom bound";
    EXPECT_NEAR(actual.top, expected.top, tolerance) << what << ": top bound";
}

// Pixel range [first, last] whose centres fall in [lo, hi) window units, clipped to [0, size).
struct Span {
    int first, last;
};
Span coveredPixels(double lo, double hi, int size) {
    int first = int(std::ceil(lo - 0.5));
    int last = int(std::ceil(hi - 0.5)) - 1;
    first = first < 0 ? 0 : first;
    last = last >= size ? size - 1 : last;
    return {first, last};
}

// Draws a marker square at each end of the always-visible rectangle, (-4/3, 0), (4/3, 0),
// (0, -1) and (0, 1), in its own colour, and checks that each lands where the expected
// bounds put it, to within a pixel.
void expectMarkersLand(const ViewBounds& expected, const std::string& what) {
    struct Marker {
        const char* name;
        double x, y;
        GLubyte r, g, b;
    };
    const Marker markers[] = {{"left -4/3", -FourThirds, 0.0, 255, 0, 0},
                              {"right +4/3", FourThirds, 0.0, 0, 255, 0},
                              {"bottom -1", 0.0, -1.0, 0, 0, 255},
                              {"top +1", 0.0, 1.0, 255, 255, 0}};
    // Half the side of a marker, in view units. At 640x480 a unit is about 240 pixels, so the left
    // marker runs from about -12 to 12 and clipping leaves columns 0 to 11: about half of it shows
    // when its centre sits on the view's edge.
    const double half = 0.05;

    // Clearing removes the last frame's picture, so that only the markers can match the marker
    // colours. It has to come before glBegin, since OpenGL does not allow a clear between glBegin
    // and glEnd.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    for (const Marker& m : markers) {
        glColor3ub(m.r, m.g, m.b);
        // The corners run counter-clockwise, which makes these front faces, so they would vanish
        // if the renderer's front-face culling were still enabled. They also pass through the
        // current modelview matrix, which must leave x and y unchanged for the expected positions
        // to hold.
        glVertex2d(m.x - half, m.y - half);
        glVertex2d(m.x + half, m.y - half);
        glVertex2d(m.x + half, m.y + half);
        glVertex2d(m.x - half, m.y + half);
    }
    glEnd();
    const Image image = readClientArea();
    // Saved before the checks, so the picture is there to look at when one of them fails.
    savePng(image, "view_volume_" + what + ".png");

    for (const Marker& m : markers) {
        // The box starts inside out, so a colour that is never found leaves maxX at -1. Matching
        // is exact in all three channels, so blending or shading of the markers would make them
        // count as missing.
        int minX = image.width, maxX = -1, minY = image.height, maxY = -1;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.red(x, y) == m.r && image.green(x, y) == m.g && image.blue(x, y) == m.b) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        // A failure here leaves this function only, skipping the remaining markers; the calling
        // test goes on. Without the check, the comparisons below would use the empty box.
        ASSERT_GE(maxX, 0) << what << ": expected the " << m.name << " marker to be visible";
        const Span sx = coveredPixels(windowX(m.x - half, expected), windowX(m.x + half, expected),
                                      image.width);
        const Span sy = coveredPixels(windowY(m.y - half, expected), windowY(m.y + half, expected),
                                      image.height);
        // One pixel of slack allows for rounding at an edge that falls close to a pixel centre.
        // Row 0 is the bottom of the image, which is why minY is compared with the bottom row.
        EXPECT_NEAR(minX, sx.first, 1) << what << ": " << m.name << " marker's left column";
        EXPECT_NEAR(maxX, sx.last, 1) << what << ": " << m.name << " marker's right column";
        EXPECT_NEAR(minY, sy.first, 1) << what << ": " << m.name << " marker's bottom row";
        EXPECT_NEAR(maxY, sy.last, 1) << what << ": " << m.name << " marker's top row";
    }
}

using RendererTest = RenderTest;

TEST_F(RendererTest, InitRendererSetsTheFixedStateAndResetsTheScene) {
    EXPECT_EQ(sceneTime, 0.0f);
    EXPECT_EQ(timeScale, 1.0f);
    EXPECT_EQ(particleCount, 0) << "the scene is reset: no flames";
    EXPECT_EQ(logsDirty, 1) << "the scene is reset: the meshes are built in the first step";
    EXPECT_EQ(animating, 1);

    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_FRONT) << "front faces are culled";
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW) << "front faces keep the initial counter-clockwise winding";
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE) << "blending adds";
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW) << "the modelview matrix is left selected";
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "culling is only on around the logs";
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "the depth test is only on around the logs";
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is only on around the flames";

    double modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) {
        // In a 4 by 4 matrix stored as 16 entries the diagonal is 0, 5, 10 and 15, the multiples
        // of 5.
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0 : 0.0) << "modelview is the identity, entry " << i;
    }
}

TEST_F(RendererTest, LogShadesAreTheWoodColourScaledPerRimPoint) {
    // Rim point 2 gets the full colour, its neighbours 1 and 3 get 0.6 of it, and the other six
    // get 0.2.
    const float factors[9] = {0.2f, 0.6f, 1.0f, 0.6f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    const float wood[3] = {0.43f, 0.25f, 0.1f};
    for (int k = 0; k < 9; ++k) {
        for (int c = 0; c < 3; ++c) {
            // Each product is formed in double and rounded once to float.
            EXPECT_EQ(logShades[k][c], float(double(wood[c]) * double(factors[k])))
                << "logShades[" << k << "][" << c << "]";
        }
    }
    // The same shades written as decimals, such as 0.43 * 0.6 = 0.258. A decimal rounded to float
    // can differ in the last bit from the rounded product, so this comparison has a tolerance
    // where the one above is exact.
    const float table[3][3] = {
        {0.086f, 0.05f, 0.02f}, {0.258f, 0.15f, 0.06f}, {0.43f, 0.25f, 0.1f}};
    // Maps each rim point to its row in the table: 0 for the dark shade, 1 for the middle one, 2
    // for the full colour.
    const int group[9] = {0, 1, 2, 1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(logShades[k][c], table[group[k]][c], 1e-6)
                << "logShades[" << k << "][" << c << "] in the three-colour table";
        }
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(logShades[2][c], woodColor[c]) << "the top is the full wood colour";
    }
}

struct ShapeCase {
    const char* name;
    int width, height;
    // Compared exactly with lastAspect, so it must be the very float that the window's width over
    // height rounds to. The bounds are doubles and are compared with a tolerance.
    float aspect;
    ViewBounds bounds;
};

// GoogleTest finds this by the argument's type and prints the case's name; without it, a failure
// would show the struct as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewVolumeShapes : public RenderTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ViewVolumeShapes, SetAtStartAndTheRectangleLandsOnScreen) {
    const ShapeCase& c = GetParam();
    // Starts again at the case's own size; the checks then read the ratio and projection this
    // start left, with no frame drawn in between.
    start(c.width, c.height);
    EXPECT_EQ(lastAspect, c.aspect) << c.name << ": ratio held as a float";
    expectBounds(c.bounds, c.name);
    expectMarkersLand(c.bounds, c.name);
}

const float Aspect640x480 = 1.33333337f;
const float Aspect639x480 = float(639.0 / 480.0);
const float Aspect700x480 = float(700.0 / 480.0);

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. 800x600 shares its ratio with 640x480: the bounds must be identical while the
// markers cover more pixels. For 639x480 the ratio is 1.33125, which gives a half height of about
// 1.00157.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ViewVolumeShapes,
    ::testing::Values(
        // Exactly 4:3 gives the float just above 4/3: the wider branch, bounds +-1.33333337 by +-1.
        ShapeCase{"640x480",
                  640,
                  480,
                  Aspect640x480,
                  {-double(Aspect640x480), double(Aspect640x480), -1.0, 1.0}},
        // Slightly narrower than 4:3: +-4/3 wide and slightly more than +-1 high.
        ShapeCase{"639x480",
                  639,
                  480,
                  Aspect639x480,
                  {-FourThirds, FourThirds, -FourThirds / double(Aspect639x480),
                   FourThirds / double(Aspect639x480)}},
        // Portrait: +-4/3 wide and +-16/9 high.
        ShapeCase{"480x640", 480, 640, 0.75f, {-FourThirds, FourThirds, -16.0 / 9.0, 16.0 / 9.0}},
        ShapeCase{"800x600",
                  800,
                  600,
                  Aspect640x480,
                  {-double(Aspect640x480), double(Aspect640x480), -1.0, 1.0}},
        ShapeCase{"700x480",
                  700,
                  480,
                  Aspect700x480,
                  {-double(Aspect700x480), double(Aspect700x480), -1.0, 1.0}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(RendererTest, ExactlyFourByThreeIsAboveFourThirdsInDouble) {
    EXPECT_EQ(clientAspect(), 1.33333337f);
    EXPECT_GT(double(clientAspect()), FourThirds) << "so 640x480 takes the wider branch";
    // The float below is about 1.33333325, so 4/3 falls between the two and rounding alone decides
    // the branch for a 4:3 window.
    EXPECT_LT(double(std::nextafter(1.33333337f, 0.0f)), FourThirds)
        << "the float just below takes the other branch";
}

// Replaces the projection with one the renderer never sets, to see whether a frame set it.
void poisonProjection() {
    // A scale of 0.125 stands for bounds of -8 to 8 both ways, and as a power of two it is exact
    // in single precision, so projectionPoisoned can compare without a tolerance. The modelview
    // matrix is selected again afterwards because the renderer leaves it selected and later
    // drawing may rely on that.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScaled(0.125, 0.125, 1.0);
    glMatrixMode(GL_MODELVIEW);
}
bool projectionPoisoned() {
    double m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    return m[0] == 0.125 && m[5] == 0.125 && m[12] == 0.0 && m[13] == 0.0;
}

TEST_F(RendererTest, FramesSetTheViewVolumeOnlyWhenTheRatioChanges) {
    struct Step {
        const char* name;
        int width, height;
        bool sets;
    };
    // From the 640x480 start, in this order.
    const Step steps[] = {
        {"same ratio 800x600", 800, 600, false}, {"wider 700x480", 700, 480, true},
        {"minimised 0x0", 0, 0, false},          {"restored to 700x480", 700, 480, false},
        {"zero height 640x0", 640, 0, true},     {"back to 640x480", 640, 480, true},
        {"portrait 480x640", 480, 640, true},
    };
    for (const Step& step : steps) {
        const float before = lastAspect;
        simulateSize(step.width, step.height);
        // Done right before the frame, after the resize, so that a changed projection can only
        // come from renderFrame.
        poisonProjection();
        renderFrame();
        EXPECT_EQ(!projectionPoisoned(), step.sets)
            << step.name
            << (step.sets ? ": expected the view volume to be set"
                          : ": expected the view volume to be left alone");
        if (!step.sets) {
            EXPECT_EQ(lastAspect, before) << step.name << ": lastAspect kept";
            continue;
        }
        EXPECT_EQ(lastAspect, clientAspect()) << step.name << ": lastAspect follows the window";
        if (step.height == 0) {
            // An infinite ratio takes the wider branch: bounds -1 to 1 vertically and
            // horizontal bounds so wide that the matrix scales x by zero.
            double m[16];
            glGetDoublev(GL_PROJECTION_MATRIX, m);
            EXPECT_TRUE(std::isinf(lastAspect)) << step.name << ": infinite ratio stored";
            EXPECT_EQ(m[0], 0.0) << step.name << ": infinitely wide";
            EXPECT_EQ(m[5], 1.0) << step.name << ": bottom -1, top 1";
            // The general checks cannot follow here: dividing by the zero x scale gives no usable
            // bounds, and a client area of zero height has no pixels for the markers.
            continue;
        }
        // The expected bounds come from viewVolumeFor, so this shows that the frame applied them
        // for the new ratio; the bounds as plain numbers are checked in ViewVolumeShapes.
        const ViewBounds expected = viewVolumeFor(lastAspect);
        expectBounds(expected, step.name);
        expectMarkersLand(expected, std::string("after_") + std::to_string(step.width) + "x" +
                                        std::to_string(step.height));
    }
}

// The window starts minimised: initRenderer sees zero by zero, and the first frame with a real
// client area must set the view volume, or the window would stay black.
TEST_F(RendererTest, WindowStartedMinimisedIsSetUpAtItsFirstRealSize) {
    start(0, 0);
    // Zero over zero is NaN, which is unequal to every number, so no real ratio can be mistaken
    // for the stored one. It is unequal to itself too, so a plain inequality would take a second
    // minimised frame for a change.
    EXPECT_TRUE(std::isnan(lastAspect)) << "a zero by zero start leaves no ratio";

    renderFrame(); // still minimised
    EXPECT_TRUE(std::isnan(lastAspect)) << "a minimised frame counts as no change";

    simulateSize(640, 480);
    frameDelta = 0.0f;
    renderFrame();
    EXPECT_EQ(lastAspect, 1.33333337f) << "the first real size sets the view volume";
    expectBounds({-double(Aspect640x480), double(Aspect640x480), -1.0, 1.0},
                 "after minimised start");

    renderFrame();
    const Image image = readClientArea();
    savePng(image, "started_minimised.png");
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            lit += image.black(x, y) ? 0 : 1;
        }
    }
    // 5000 is under two percent of the 307200 pixels: enough to tell a drawn scene from a black
    // window without fixing how the scene looks.
    EXPECT_GT(lit, 5000) << "expected the logs on screen, not a black window";
    // Comes last because it clears the window and draws over the scene, which has already been
    // read and counted.
    expectMarkersLand({-double(Aspect640x480), double(Aspect640x480), -1.0, 1.0},
                      "after_minimised_start");
}

} // namespace
