// The frame on Mesa's software OpenGL: the title once a second, the scene step, the close
// request once the fire is out, and a whole frame of the fire saved for a person to look at.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"
#include "tests/frame_fixture.h"

namespace {

// Counts every pixel that is not black, so a caller can require that a frame drew something
// without naming places or colours. An empty image gives 0.
int litPixels(const Image& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            lit += image.black(x, y) ? 0 : 1;
        }
    }
    return lit;
}

// ---- Title ----

struct TitleCase {
    // The reporting frame is not among these: 7 frames over 1.5 s must read 7 / 1.5 = 4.66667,
    // although an eighth call to frameAt triggers the report.
    int frames;     // frames finished since the last report, the first included
    float interval; // seconds from the first frame to the reporting frame
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TitleCase; a failing case is then printed in words instead of raw bytes.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.frames << " frames over " << c.interval << " s: \"" << c.expected << '"';
}

// RenderTest supplies the test fixture and WithParamInterface adds only GetParam, which is why
// TEST_P can run one body for every row of the table below.
class TitleRate : public RenderTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleRate, ReportsFramesOverTheSecondsSinceTheFirstFrame) {
    const TitleCase& c = GetParam();
    // The clock starts away from zero, so a rate measured from time 0 instead of from the first
    // frame would give a wrong title.
    const float start = 10.0f;
    float last = start;
    // The counted frames are spread over at most the first 0.9 s. With 60 frames over 1 s the last
    // falls at 10 + 0.9 * 59 / 60 = 10.885, safely before the report at 11; with 2 frames over 7 s
    // they fall at 10 and 10.45.
    for (int k = 0; k < c.frames; ++k) {
        // Every frame before the reporting one lies within the first second.
        const float t = float(start + 0.9 * std::min(1.0f, c.interval) * k / c.frames);
        frameAt(t, t - last);
        last = t;
        ASSERT_EQ(title(), "Emberlet") << "no report before " << c.interval << " s, frame " << k;
    }
    frameAt(start + c.interval, start + c.interval - last);
    EXPECT_EQ(title(), c.expected) << c.frames << " frames in " << c.interval << " s";
    EXPECT_EQ(frameCount, 1) << "the count restarts in the reporting frame, which then counts";
    // Exact comparison works because 10 plus each interval in the table is representable as a
    // float.
    EXPECT_EQ(lastFpsTime, start + c.interval);
}

INSTANTIATE_TEST_SUITE_P(Rates, TitleRate,
                         ::testing::Values(TitleCase{60, 1.0f, "Emberlet - 60 fps"},
                                           TitleCase{7, 1.5f, "Emberlet - 4.66667 fps"},
                                           TitleCase{100, 1.25f, "Emberlet - 80 fps"},
                                           TitleCase{1, 2.0f, "Emberlet - 0.5 fps"},
                                           TitleCase{2, 7.0f, "Emberlet - 0.285714 fps"}));

TEST_F(FrameTest, TitleIsReportedOnceASecondFromTheLastReport) {
    frameAt(100.0f, 100.0f);
    EXPECT_EQ(title(), "Emberlet") << "the first frame only starts the count, however late";
    EXPECT_EQ(lastFpsTime, 100.0f);

    frameAt(100.5f, 0.5f);
    // Floats near 101 are less than 0.00001 apart, so this time still rounds to a value below 101
    // and the elapsed time stays under one second.
    frameAt(100.99999f, 0.49999f);
    EXPECT_EQ(title(), "Emberlet") << "just under a second: no report";

    frameAt(101.0f, 0.00001f);
    EXPECT_EQ(title(), "Emberlet - 3 fps") << "exactly one second after the first frame reports";

    // The quarter seconds are exact in binary, so the frame at 102 lies exactly one second after
    // 101. The count it reports is the frame at 101 plus these three, 4 / 1 s.
    frameAt(101.25f, 0.25f);
    frameAt(101.5f, 0.25f);
    frameAt(101.75f, 0.25f);
    EXPECT_EQ(title(), "Emberlet - 3 fps") << "the title stays until the next second";
    frameAt(102.0f, 0.25f);
    EXPECT_EQ(title(), "Emberlet - 4 fps")
        << "one second after the last report: its frame and the three since";
}
// ---- Scene step ----

struct StepCase {
    const char* name;
    float delta;
    float scale;
    int animating;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name << ": delta " << c.delta << ", scale " << c.scale;
}

class SceneStep : public RenderTest, public ::testing::WithParamInterface<StepCase> {};

// Sums the expected time alongside the scene with the same roundings, because the comparisons are
// exact and an unrounded double sum could differ in the last bits. At delta 0.1 and scale 0.5 each
// frame adds about 0.05, reaching about 0.25 after five.
TEST_P(SceneStep, SceneTimeGrowsByTheScaledDeltaEveryFrame) {
    const StepCase& c = GetParam();
    timeScale = c.scale;
    animating = c.animating;
    float expected = 0.0f;
    for (int frame = 1; frame <= 5; ++frame) {
        frameAt(frame * c.delta, c.delta);
        // The step is rounded to float before it is added, and the sum is rounded again.
        const float dt = float(double(c.delta) * double(c.scale));
        expected = float(double(expected) + double(dt));
        EXPECT_EQ(sceneTime, expected) << c.name << ", frame " << frame;
        // Only the paused cases compare emitClock with the running sum; the running ones check
        // sceneTime alone.
        if (!c.animating) {
            // A paused scene moves its emission clock by each step it is given.
            EXPECT_EQ(emitClock, expected) << c.name << ": updateScene got the scaled step";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, SceneStep,
                         ::testing::Values(StepCase{"running", 0.016f, 1.0f, 1},
                                           StepCase{"paused", 0.016f, 1.0f, 0},
                                           StepCase{"paused at half speed", 0.1f, 0.5f, 0},
                                           StepCase{"running at half speed", 0.1f, 0.5f, 1},
                                           StepCase{"still", 0.0f, 1.0f, 1}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "paused at half speed" becomes
                             // paused_at_half_speed. The names must also stay distinct.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
// ---- Close request ----

TEST_F(FrameTest, CloseIsRequestedInEveryFrameOnceTheWaterHasPutTheFireOut) {
    float t = 0.0f;
    for (int i = 0; i < 50; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    ASSERT_GT(particleCount, 0) << "the fire burns";
    // Each call is expected to report only the requests since the previous call, so the checks
    // below judge one frame at a time.
    EXPECT_EQ(takeCloseRequests(), 0) << "no close request while the fire burns";

    // Water is turned on while the scene is paused: five steps of 0.25 s pass without a close
    // request, which shows that the request depends on the flames being gone and not on the water
    // flag.
    extinguishing = 1;
    animating = 0;
    for (int i = 0; i < 5; ++i) {
        t += 0.25f;
        frameAt(t, 0.25f);
        EXPECT_EQ(takeCloseRequests(), 0) << "paused flames remain: no close request";
    }

    animating = 1;
    int frames = 0;
    // The limit of 40 frames keeps a fire that never dies from hanging the test; the assertion
    // after the loop then fails instead.
    while (particleCount > 0 && frames < 40) {
        t += 0.25f;
        frameAt(t, 0.25f);
        ++frames;
        // Read after the frame, as is particleCount, so the request is matched with the flames
        // left by that same step.
        const int closes = takeCloseRequests();
        if (particleCount > 0) {
            EXPECT_EQ(closes, 0) << "flames remain after " << frames << " frames of water";
        } else {
            EXPECT_EQ(closes, 1) << "the frame in which the last flame died asks to close";
        }
    }
    ASSERT_EQ(particleCount, 0) << "every flame dies within 3 s of water";
    // The image is read before another frame is drawn, so it shows the very frame that made the
    // first request.
    const Image image = readClientArea();
    savePng(image, "fire_out.png");
    EXPECT_GT(litPixels(image), 5000) << "the frame that asks to close still shows the logs";

    frameAt(t + 0.25f, 0.25f);
    EXPECT_EQ(takeCloseRequests(), 1) << "asked again in the next frame";
}
// ---- The whole picture ----

TEST_F(FrameTest, FirstFlameGlowsAndThreeSecondsLaterTheFireBurnsAboveTheLogs) {
    // The first step of 0.02 s lights the first flame; then three seconds of steps of 0.01 s.
    frameAt(0.02f, 0.02f);
    ASSERT_EQ(particleCount, 1);
    EXPECT_NEAR(particles[0].screenX, -0.149, 0.001);
    EXPECT_NEAR(particles[0].screenY, -0.626, 0.001);
    const Image first = readClientArea();
    savePng(first, "first_flame.png");
    // The flame's position is in view coordinates and has to be turned into a pixel before the
    // image can be sampled.
    const int fx = pixelX(particles[0].screenX), fy = pixelY(particles[0].screenY);
    // The bound is int(89.25) - 2 = 87. It is only a lower limit, since light drawn at the same
    // pixel can add to the flame's own.
    EXPECT_GE(first.red(fx, fy), int(255 * 0.35) - 2) << "the first flame glows at its centre";
    EXPECT_GE(first.green(fx, fy), int(255 * 0.35) - 2);

    float t = 0.02f;
    for (int i = 0; i < 300; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    const Image image = readClientArea();
    const std::string path = savePng(image, "fire_after_three_seconds.png");
    EXPECT_FALSE(path.empty()) << "expected the frame saved as a PNG";
    std::printf("saved %s with %d flames\n", path.c_str(), particleCount);

    EXPECT_GT(particleCount, 250);
    int maxBlue = 0, bright = 0, litAbove = 0, woodBelow = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int r = image.red(x, y), g = image.green(x, y), b = image.blue(x, y);
            maxBlue = std::max(maxBlue, b);
            // Red at its maximum with green at 200 or more marks pixels where flames have piled up
            // to yellow.
            bright += r == 255 && g >= 200 ? 1 : 0;
            const double vy = viewY(y, Bounds640x480);
            // View y grows upward while the thresholds split the picture: above -0.2 a red over 40
            // counts as flame, below -0.66 only wood colours count.
            litAbove += vy > -0.2 && r > 40 ? 1 : 0;
            // Below the flames' lowest reach only the logs' underside shows.
            const bool wood =
                r > 0 && std::abs(g - r * 0.25 / 0.43) <= 2 && std::abs(b - r * 0.1 / 0.43) <= 2;
            // Wood is recognised by its colour ratios, whatever its shading: a red of 60 needs
            // green near 34.9 and blue near 14.0. Black would satisfy the ratios too, hence the
            // test for r > 0.
            woodBelow += vy < -0.66 && wood ? 1 : 0;
        }
    }
    // The limit is 25.5 rounded up to 26; a flame that added blue over the wood would push past
    // it.
    EXPECT_LE(maxBlue, int(std::ceil(255 * 0.1))) << "only the wood has blue, at most 0.1";
    EXPECT_GT(bright, 500) << "a yellow core where many flames add up";
    EXPECT_GT(litAbove, 5000) << "flames rise above the logs";
    EXPECT_GT(woodBelow, 2000) << "the logs' lower sides in wood colours under the flames";
}
} // namespace
