// Camera stage: the turn of the world about the fire's vertical, the hand-made perspective
// projection, and the projection of every live flame on every step.
#include "scene/camera.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "scene/particles.h"
#include "scene/random.h"
#include "scene/scene_state.h"
#include "tests/scene_fixture.h"

namespace {

// The float nearest pi/2 lies about 4e-8 above it, so its cosine is not exactly zero; checks at
// this angle need a small tolerance.
constexpr float QuarterTurn = 1.5707964f;

// Most tests set the scene's shared values (cameraAngle, rotating, the particles), call
// updateCamera, then check points through toView and the screen fields it wrote into particles[0].
// Tests that leave cameraAngle or rotating alone count on both being zero when they start.
class Camera : public SceneTest {
  protected:
    // Uses the matrix and offset left by the latest updateCamera, so call that first.
    Vector toView(const Vector& p) const {
        Vector out(0.0f, 0.0f, 0.0f);
        viewTransform(viewMatrix, viewOffset, p, out);
        return out;
    }

    // Leaves particle 0 as the only live flame. Its x size ends up in halfWidth and its z size in
    // halfHeight.
    void placeFlameAt(const Vector& position, float sizeX, float sizeZ) {
        particleCount = 1;
        particles[0].position = position;
        // The y size of 1 differs from the sizes passed in, so a projection that took it by
        // mistake would show: at distance 5 it gives 0.4, not 0.02.
        particles[0].size = Vector(sizeX, 1.0f, sizeZ);
    }

    Matrix viewMatrix;
    Vector viewOffset{0.0f, 0.0f, 0.0f};
};

TEST_F(Camera, ProjectPointDividesByTheForwardDistance) {
    struct Case {
        Vector q;
        float x, y, depth;
    };
    // For (1, 4, -1.5): x is 2 * 1 / 4 = 0.5, y is 2 * -1.5 / 4 = -0.75, and depth is 1 - 0.05 * 4
    // = 0.8.
    const Case cases[] = {
        {Vector(0.0f, 5.0f, -1.5f), 0.0f, -0.6f, 0.75f},
        {Vector(1.0f, 4.0f, -1.5f), 0.5f, -0.75f, 0.8f},
        {Vector(-2.0f, 5.0f, -1.7f), -0.8f, -0.68f, 0.75f},
        {Vector(3.0f, 2.0f, 1.0f), 3.0f, 1.0f, 0.9f},
    };
    for (const Case& c : cases) {
        const ScreenVertex s = projectPoint(c.q);
        EXPECT_FLOAT_EQ(s.x, c.x) << "x of (" << c.q.x << ", " << c.q.y << ", " << c.q.z << ")";
        EXPECT_FLOAT_EQ(s.y, c.y) << "y of (" << c.q.x << ", " << c.q.y << ", " << c.q.z << ")";
        EXPECT_FLOAT_EQ(s.depth, c.depth) << "depth at forward distance " << c.q.y;
        // Each coordinate is one double formula from the floats, rounded once.
        EXPECT_EQ(s.x, float(2.0 * c.q.x / c.q.y));
        EXPECT_EQ(s.depth, float(1.0 - double(0.05f) * c.q.y)) << "0.05 is the float 0.050000001";
    }
}

TEST_F(Camera, AtAngleZeroTheViewIsTheIdentity) {
    placeFlameAt(fireCenter, 0.67f, 0.05f);
    // The step is not zero, so this also shows that time alone does not turn a camera whose
    // rotating flag is clear.
    updateCamera(0.016f, viewMatrix, viewOffset);
    EXPECT_EQ(viewOffset.x, 0.0f);
    EXPECT_EQ(viewOffset.y, 0.0f);
    EXPECT_EQ(viewOffset.z, 0.0f);
    const Vector q = toView(Vector(1.25f, -3.0f, 7.0f));
    EXPECT_EQ(q.x, 1.25f);
    EXPECT_EQ(q.y, -3.0f);
    EXPECT_EQ(q.z, 7.0f);
    const Particle& p = particles[0];
    EXPECT_EQ(p.screenX, 0.0f);
    EXPECT_FLOAT_EQ(p.screenY, -0.6f);
    EXPECT_FLOAT_EQ(p.halfWidth, 0.268f) << "2 * 0.67 / 5";
    EXPECT_FLOAT_EQ(p.halfHeight, 0.02f) << "2 * 0.05 / 5";
}

TEST_F(Camera, QuarterTurnBringsTheRightSideForward) {
    cameraAngle = QuarterTurn;
    placeFlameAt(Vector(1.0f, 5.0f, -1.5f), 0.67f, 0.05f);
    updateCamera(0.0f, viewMatrix, viewOffset);
    EXPECT_NEAR(viewOffset.x, -5.0f, 1e-6f);
    EXPECT_NEAR(viewOffset.y, 5.0f, 1e-6f);
    EXPECT_EQ(viewOffset.z, 0.0f);
    // A quarter turn maps (x, y) to (y - 5, 5 - x), so (1, 5) lands on (0, 4).
    const Vector q = toView(Vector(1.0f, 5.0f, -1.5f));
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, 4.0f, 1e-6f) << "one unit right of the centre comes one unit nearer";
    EXPECT_EQ(q.z, -1.5f);
    const ScreenVertex s = projectPoint(q);
    EXPECT_NEAR(s.x, 0.0f, 1e-6f);
    EXPECT_NEAR(s.y, -0.75f, 1e-6f);
    EXPECT_NEAR(s.depth, 0.8f, 1e-6f);
    EXPECT_NEAR(particles[0].screenY, -0.75f, 1e-6f);
    EXPECT_NEAR(particles[0].halfWidth, 2.0 * 0.67 / 4.0, 1e-6);
}

TEST_F(Camera, FireCenterStaysInPlaceAtEveryAngle) {
    for (int i = 0; i < 64; ++i) {
        // The angles run to about 23.3 radians, more than three turns, so angles set outside one
        // turn are covered too.
        cameraAngle = float(i * 0.37);
        particleCount = 0;
        updateCamera(0.0f, viewMatrix, viewOffset);
        const Vector c = toView(fireCenter);
        EXPECT_NEAR(c.x, fireCenter.x, 2e-6f) << "angle " << cameraAngle;
        EXPECT_NEAR(c.y, fireCenter.y, 2e-6f) << "angle " << cameraAngle;
        EXPECT_EQ(c.z, fireCenter.z) << "heights are unchanged";
        // This point is one unit right of the centre and one unit beyond it, hence the distance of
        // sqrt(2) that a pure turn must keep.
        const Vector p = toView(Vector(1.0f, 6.0f, 0.5f));
        EXPECT_EQ(p.z, 0.5f) << "heights are unchanged";
        EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), std::sqrt(2.0), 1e-5)
            << "a turn about the vertical through the centre";
    }
}

TEST_F(Camera, StillCameraKeepsAngleAndFlagButReprojects) {
    cameraAngle = 0.5f;
    logsDirty = 0;
    placeFlameAt(Vector(0.5f, 5.0f, -1.0f), 0.7f, 0.1f);
    // No projection here comes near 99, so the checks below pass only if all four fields are
    // written again.
    particles[0].screenX = particles[0].screenY = 99.0f;
    particles[0].halfWidth = particles[0].halfHeight = 99.0f;
    updateCamera(0.25f, viewMatrix, viewOffset);
    EXPECT_EQ(cameraAngle, 0.5f) << "no turn while rotating is clear";
    EXPECT_EQ(logsDirty, 0) << "the meshes stay valid";
    const Vector q = toView(particles[0].position);
    EXPECT_EQ(particles[0].screenX, float(2.0 * q.x / q.y)) << "the flame was projected again";
    EXPECT_EQ(particles[0].screenY, float(2.0 * q.z / q.y));
    EXPECT_EQ(particles[0].halfWidth, float(2.0 * 0.7f / q.y));
    EXPECT_EQ(particles[0].halfHeight, float(2.0 * 0.1f / q.y));
}

TEST_F(Camera, TurningCameraAdvancesAndMarksTheMeshes) {
    rotating = 1;
    logsDirty = 0;
    placeFlameAt(Vector(1.0f, 5.0f, -1.5f), 0.7f, 0.1f);
    float expected = 0.0f, lastX = 0.0f;
    // These steps add up to about 0.97 radians, well short of a full turn, so the expected angle
    // needs no wrapping. The zero step must still mark the meshes, though the view stays the same.
    const float steps[] = {0.016f, 0.5f, 0.0f, 1.0f, 0.033f};
    for (float dt : steps) {
        updateCamera(dt, viewMatrix, viewOffset);
        expected = float(double(expected) + double(cameraSpeed) * dt);
        EXPECT_EQ(cameraAngle, expected) << "angle += speed * dt, rounded once";
        EXPECT_EQ(logsDirty, 1) << "every turning step marks the meshes";
        // Cleared by hand so that the next step has to set it again.
        logsDirty = 0;
        if (dt > 0.0f) {
            EXPECT_NE(particles[0].screenX, lastX) << "the flame is seen from a new side";
        }
        lastX = particles[0].screenX;
    }
}

// The angle after one turning step, by the rounding recipe: one full turn off at 2 pi.
float turnedOnce(float angle, float dt) {
    const float sum = float(double(angle) + double(0.62831855f) * dt);
    // The sum is rounded to float before the comparison. The float nearest 2 pi is slightly above
    // it, so a sum that rounds there counts as a full turn and wraps to just above zero. One
    // subtraction is enough only for short steps.
    return double(sum) >= 2.0 * M_PI ? float(double(sum) - 2.0 * M_PI) : sum;
}

TEST_F(Camera, AngleIsKeptWithinOneTurnAtTheSameSpeed) {
    rotating = 1;
    placeFlameAt(Vector(1.0f, 5.0f, -1.5f), 0.7f, 0.1f);
    // Each step adds about 0.00063, so the angle passes 2 pi on about the 21st of the 40 steps and
    // cannot do so twice.
    cameraAngle = 6.27f; // a few steps short of a full turn
    float expected = cameraAngle;
    int wraps = 0;
    for (int i = 0; i < 40; ++i) {
        const float before = cameraAngle;
        updateCamera(0.001f, viewMatrix, viewOffset);
        expected = turnedOnce(expected, 0.001f);
        ASSERT_EQ(cameraAngle, expected) << "step " << i;
        ASSERT_GE(cameraAngle, 0.0f);
        ASSERT_LT(cameraAngle, 2.0 * M_PI);
        double turned = double(cameraAngle) - double(before);
        // Across the wrap the difference is about 0.00063 - 2 pi; adding the turn back gives the
        // true step.
        if (turned < 0.0) {
            turned += 2.0 * M_PI;
            ++wraps;
            // The view at the wrapped angle is the view a full turn on: the point one unit to
            // the right of the fire comes to (cos, 5 - sin) of the unwrapped angle.
            const double unwrapped = double(before) + 0.62831855 * 0.001;
            Vector q(0.0f, 0.0f, 0.0f);
            viewTransform(viewMatrix, viewOffset, Vector(1.0f, 5.0f, -1.5f), q);
            EXPECT_NEAR(q.x, std::cos(unwrapped), 1e-5) << "step " << i;
            EXPECT_NEAR(q.y, 5.0 - std::sin(unwrapped), 1e-5) << "step " << i;
        }
        EXPECT_NEAR(turned, 0.62831855 * 0.001, 1e-6) << "the same speed on both sides, step " << i;
    }
    EXPECT_EQ(wraps, 1) << "one full turn passed";
}

TEST_F(Camera, LongTurnsAndLongStepsStayWithinOneTurn) {
    rotating = 1;
    particleCount = 0;
    double turned = 0.0;
    for (int i = 0; i < 30; ++i) {
        const float before = cameraAngle;
        updateCamera(1.0f, viewMatrix, viewOffset);
        double d = double(cameraAngle) - double(before);
        // A step of 0.63 radians crosses 2 pi at most once, so a negative difference means exactly
        // one wrap. The 30 steps make three turns.
        turned += d < 0.0 ? d + 2.0 * M_PI : d;
        ASSERT_LT(cameraAngle, 2.0 * M_PI) << "after " << i + 1 << " s";
    }
    EXPECT_NEAR(turned, 30.0 * 0.62831855, 1e-5) << "30 s at pi/5 per second";
    // This step is about 60480 turns, so taking off 2 pi once would not bring the angle back into
    // range.
    updateCamera(7.0f * 24 * 3600, viewMatrix, viewOffset);
    EXPECT_GE(cameraAngle, 0.0f) << "a week-long step";
    EXPECT_LT(cameraAngle, 2.0 * M_PI) << "a week-long step";
}

TEST_F(Camera, PausedFlamesAreProjectedFromTheTurningCamera) {
    updateScene(0.5f, 0.5f);
    const int count = particleCount;
    // Makes sure the index count - 1 below is valid and the fire has really started.
    ASSERT_GT(count, 10);
    animating = 0;
    rotating = 1;
    // The last live flame is watched, so a projection loop that stopped early would be caught.
    const float x0 = particles[count - 1].screenX;
    updateScene(1.0f, 0.5f);
    EXPECT_EQ(particleCount, count);
    EXPECT_NE(particles[count - 1].screenX, x0) << "a frozen flame moves on screen";
    // Unlike updateCamera alone, which leaves the flag set, the whole scene step must end with it
    // clear.
    EXPECT_EQ(logsDirty, 0) << "the step rebuilt the meshes it marked";
}

} // namespace
