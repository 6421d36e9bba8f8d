// The frame's scene step where the clocks are moved back: the same flames, the same emission
// phase and the same rates on both sides, also across a pause and after a week-long gap.
#include "scene/scene_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "scene/particles.h"
#include "scene/random.h"
#include "scene/scene_state.h"
#include "tests/scene_fixture.h"

namespace {

constexpr double FullTurn = 6.283185307179586;

// What one run across the limit leaves behind, frame by frame and at its end.
struct RunRecord {
    static constexpr int MaxFrames = 6000;
    int frames = 0;
    int count[MaxFrames] = {};
    double behind[MaxFrames] = {}; // time - emitClock
    double turned[MaxFrames] = {}; // camera advance of the frame
    float time[MaxFrames] = {};
    Particle store[MaxParticles];
    int storeCount = 0;
};

class LongRun : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        timeScale = 1.0f;
    }

    // Clocks half a second short of the limit and the camera short of a full turn.
    void startBelowTheLimit() {
        restartScene();
        timeScale = 1.0f;
        rotating = 1;
        cameraAngle = float(FullTurn - 0.3);
        sceneTime = SceneClockLimit - 0.5f;
        emitClock = sceneTime;
    }

    // `frames` frames of `delta` seconds, through the frame's scene step or, for comparison,
    // with a scene clock that is never moved back.
    void run(RunRecord& out, int frames, float delta, bool throughFrameStep) {
        float unshiftedTime = sceneTime;
        for (int i = 0; i < frames; ++i) {
            const float angle = cameraAngle;
            if (throughFrameStep) {
                stepScene(delta);
                out.time[i] = sceneTime;
            } else {
                unshiftedTime = float(double(unshiftedTime) + double(delta));
                updateScene(unshiftedTime, delta);
                out.time[i] = unshiftedTime;
            }
            out.count[i] = particleCount;
            out.behind[i] = double(out.time[i]) - double(emitClock);
            const double turn = double(cameraAngle) - double(angle);
            out.turned[i] = turn < 0.0 ? turn + FullTurn : turn;
        }
        out.frames = frames;
        std::memcpy(out.store, particles, sizeof particles);
        out.storeCount = particleCount;
    }

    // Flames alive after a fire has run for a few seconds at 60 frames a second.
    void steadyFire() {
        for (int i = 0; i < 300; ++i) {
            stepScene(1.0f / 60.0f);
        }
    }
};

class AcrossTheLimit : public LongRun, public ::testing::WithParamInterface<int> {};

TEST_P(AcrossTheLimit, SameFlamesPhaseAndSpeedsOnBothSides) {
    const int fps = GetParam();
    const float delta = float(1.0 / fps);
    const int frames = fps; // one second, the limit half way
    static RunRecord moved, kept;
    startBelowTheLimit();
    run(moved, frames, delta, true);
    startBelowTheLimit();
    run(kept, frames, delta, false);

    int shiftFrame = -1;
    for (int i = 0; i < frames; ++i) {
        ASSERT_LT(moved.time[i], SceneClockLimit) << "frame " << i;
        if (shiftFrame < 0 && moved.time[i] < SceneClockLimit - 1.0f) {
            shiftFrame = i;
        }
        // Slots added after the shift round at another magnitude, so a slot may be lit one
        // frame apart in the two runs.
        ASSERT_NEAR(moved.count[i], kept.count[i], 1) << "flames lit by frame " << i;
        ASSERT_GE(moved.behind[i], 0.0) << "frame " << i;
        ASSERT_LT(moved.behind[i], 0.01) << "every slot passed is lit, frame " << i;
        ASSERT_NEAR(moved.turned[i], 0.62831855 * delta, 1e-6) << "camera speed, frame " << i;
    }
    ASSERT_GT(shiftFrame, 0) << "the clocks were moved back";
    EXPECT_EQ(double(moved.time[shiftFrame]),
              double(kept.time[shiftFrame]) - double(SceneClockRebase))
        << "by exactly one step at the first frame past the limit";
    EXPECT_LT(kept.time[shiftFrame - 1], SceneClockLimit) << "the frame before, unmoved";
    EXPECT_GE(kept.time[shiftFrame], SceneClockLimit);

    // The same flames lit at the same rate before and after the shift.
    const int before = moved.count[shiftFrame - 1];
    EXPECT_NEAR(before, 50, 1) << "half a second before the limit";
    EXPECT_NEAR(moved.count[frames - 1] - before, 50, 1) << "half a second after the limit";
    ASSERT_NEAR(moved.storeCount, kept.storeCount, 1);
    for (int i = 0; i < std::min(moved.storeCount, kept.storeCount); ++i) {
        ASSERT_EQ(moved.store[i].position.x, kept.store[i].position.x) << "flame " << i;
        ASSERT_EQ(moved.store[i].position.y, kept.store[i].position.y) << "flame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AcrossTheLimit, ::testing::Values(60, 1000, 5000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "fps";
                         });

// A frame that crosses the limit, with water on the fire so that the emission leaves its clock
// alone: both clocks come back by the same whole steps and their gap is exactly kept.
struct CrossingCase {
    float time, behind, delta;
    double shift; // expected
};

void PrintTo(const CrossingCase& c, std::ostream* out) {
    *out << "time " << c.time << ", behind " << c.behind << ", step " << c.delta;
}

class CrossingFrame : public LongRun, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingFrame, MovesBothClocksBackByWholeStepsExactly) {
    const CrossingCase& c = GetParam();
    sceneTime = c.time;
    emitClock = float(double(c.time) - double(c.behind));
    extinguishing = 1;
    const float clockBefore = emitClock;
    const float sum = float(double(c.time) + double(c.delta));
    stepScene(c.delta);
    EXPECT_EQ(double(sceneTime), double(sum) - c.shift) << "the scene clock";
    EXPECT_EQ(double(emitClock), double(clockBefore) - c.shift) << "the emission clock";
    EXPECT_EQ(double(sceneTime) - double(emitClock), double(sum) - double(clockBefore))
        << "the emission phase";
    EXPECT_GE(sceneTime, SceneClockLimit - SceneClockRebase);
    EXPECT_LT(sceneTime, SceneClockLimit);
}

INSTANTIATE_TEST_SUITE_P(Steps, CrossingFrame,
                         ::testing::Values(CrossingCase{31.9999f, 0.005f, 0.0002f, 16.0},
                                           CrossingCase{31.99f, 0.0099f, 0.016667f, 16.0},
                                           CrossingCase{31.9f, 2.5f, 0.25f, 16.0},
                                           CrossingCase{20.0f, 0.003f, 30.0f, 32.0}));

TEST_F(LongRun, ShortRunsAreNotMovedBack) {
    float expected = 0.0f;
    const float delta = 1.0f / 60.0f;
    while (double(expected) + delta < SceneClockLimit) {
        stepScene(delta);
        expected = float(double(expected) + double(delta));
        ASSERT_EQ(sceneTime, expected) << "the scene clock is the plain float sum";
    }
}

TEST_F(LongRun, PauseAcrossTheLimitKeepsThePhase) {
    steadyFire();
    const double behind = double(sceneTime) - double(emitClock);
    const int count = particleCount;
    animating = 0;
    for (int i = 0; i < 60 * 60; ++i) { // a minute: the clocks move back several times
        stepScene(1.0f / 60.0f);
        ASSERT_LT(sceneTime, SceneClockLimit);
    }
    EXPECT_EQ(particleCount, count) << "paused flames stay";
    EXPECT_NEAR(double(sceneTime) - double(emitClock), behind, 1e-4) << "the emission phase";
    animating = 1;
    stepScene(1.0f / 60.0f);
    EXPECT_LE(particleCount - count, 2) << "no burst after resuming";
}

TEST_F(LongRun, WeekLongGapLightsTheLastThreeSecondsAndGoesOn) {
    steadyFire();
    stepScene(7.0f * 24 * 3600);
    EXPECT_GE(sceneTime, SceneClockLimit - SceneClockRebase);
    EXPECT_LT(sceneTime, SceneClockLimit);
    EXPECT_NEAR(particleCount, 300, 2) << "one flame per slot of the last 3 s";
    for (int i = 0; i < particleCount; ++i) {
        ASSERT_GT(particles[i].life, 0.0f) << "flame " << i << " was born dead";
        ASSERT_LE(particles[i].life, 3.0f) << "flame " << i;
    }
    const double behind = double(sceneTime) - double(emitClock);
    EXPECT_GE(behind, 0.0);
    EXPECT_LT(behind, 0.01) << "the emission phase is whole again";

    steadyFire();
    int young = 0;
    for (int i = 0; i < particleCount; ++i) {
        young += particles[i].life > 2.0f ? 1 : 0;
    }
    EXPECT_NEAR(young, 100, 2) << "one flame per 0.01 s in the last second";
}

} // namespace
