// Scene set-up: the fixed constants, the log layout on the bed, and what resetScene gives its
// start value and what it leaves alone.
#include "scene/scene_state.h"

#include <cstring>
#include <gtest/gtest.h>

#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/random.h"

namespace {

// Compares exactly, which works because the tests pass the same short decimals that the values are
// expected to be set from. It also requires w to be 1 for every vector, directions such as
// riseVelocity and the log axes included.
void expectVector(const Vector& v, float x, float y, float z, const std::string& what) {
    EXPECT_EQ(v.x, x) << what << ".x";
    EXPECT_EQ(v.y, y) << what << ".y";
    EXPECT_EQ(v.z, z) << what << ".z";
    EXPECT_EQ(v.w, 1.0f) << what << ".w";
}

TEST(SceneState, ConstantsHaveTheirValues) {
    expectVector(fireCenter, 0.0f, 5.0f, -1.5f, "fireCenter");
    expectVector(bedAxisX, 2.0f, 0.0f, 0.0f, "bedAxisX");
    expectVector(bedAxisY, 0.0f, 2.0f, 0.0f, "bedAxisY");
    expectVector(riseVelocity, 0.0f, 0.0f, 0.25f, "riseVelocity");
    expectVector(buoyancy, 0.0f, 0.0f, 1.0f, "buoyancy");
}

TEST(SceneState, ResetGivesEveryVariableItsStartValue) {
    // Every variable first gets a value other than its start value; otherwise a reset that skipped
    // one could still pass. The scene is global state shared by all tests in the process, so each
    // test here that depends on it calls resetScene itself.
    particleCount = 17;
    emitClock = 4.0f;
    animating = 0;
    rotating = 1;
    cameraSpeed = 9.0f;
    cameraAngle = 2.0f;
    extinguishing = 1;
    logsDirty = 0;
    resetScene();
    EXPECT_EQ(particleCount, 0) << "no flames";
    EXPECT_EQ(emitClock, 0.0f);
    EXPECT_EQ(animating, 1) << "the fire is running";
    EXPECT_EQ(rotating, 0) << "the camera is still";
    EXPECT_EQ(cameraSpeed, 0.62831855f) << "pi/5 in float";
    EXPECT_EQ(cameraSpeed, float(3.141592653589793 / 5.0));
    EXPECT_EQ(cameraAngle, 0.0f);
    EXPECT_EQ(extinguishing, 0) << "no water on the fire";
    EXPECT_EQ(logsDirty, 1) << "the first step builds the log meshes";
}

TEST(SceneState, ThreeLogsLieWhereTheyShouldWithTheirMiddlesUnderTheFire) {
    resetScene();
    struct Row {
        float sx, sy, sz, ax, ay, az;
        double length;
    };
    // The slanted logs have length sqrt(3.4 * 3.4 + 2 * 2), about 3.945, which is within 0.005 of
    // 3.94. Log 0 must give 4.0, so length() may not count w: with w = 1 it would be about 4.12.
    const Row table[LogCount] = {
        {-2.0f, 5.0f, -1.7f, 4.0f, 0.0f, 0.0f, 4.0},
        {-1.7f, 4.0f, -1.7f, 3.4f, 2.0f, 0.0f, 3.94},
        {1.0f, 3.3f, -1.7f, -2.0f, 3.4f, 0.0f, 3.94},
    };
    for (int i = 0; i < LogCount; ++i) {
        const std::string name = "log " + std::to_string(i);
        expectVector(logs[i].start, table[i].sx, table[i].sy, table[i].sz, name + " start");
        expectVector(logs[i].axis, table[i].ax, table[i].ay, table[i].az, name + " axis");
        EXPECT_NEAR(logs[i].axis.length(), table[i].length, 0.005) << name << " length";
        // Midpoint of every log at (0, 5, -1.7): one log radius below fireCenter.
        const Vector mid = logs[i].start + logs[i].axis * 0.5f;
        // Halving and adding can round in x and y, as in 3.3 + 1.7 for log 2, so these get a
        // tolerance. The axis has z = 0, so z stays exactly -1.7.
        EXPECT_NEAR(mid.x, 0.0f, 1e-6f) << name << " midpoint";
        EXPECT_NEAR(mid.y, 5.0f, 1e-6f) << name << " midpoint";
        EXPECT_EQ(mid.z, -1.7f) << name << " midpoint";
    }
}

TEST(SceneState, ResetLeavesFlamesMeshesAndGeneratorAlone) {
    resetScene();
    particles[3].life = 1.25f;
    particles[3].position = Vector(7.0f, 8.0f, 9.0f);
    logMeshes[2].capCenter.x = 0.5f;
    randomState = 12345u;
    // With a count of 4, flame 3 is in use when the reset comes. Afterwards the count is 0 and the
    // entry must still hold its values, so dropping the flames means changing the count alone.
    particleCount = 4;
    resetScene();
    EXPECT_EQ(particles[3].life, 1.25f) << "the flame array beyond the count is untouched";
    EXPECT_EQ(particles[3].position.y, 8.0f);
    EXPECT_EQ(logMeshes[2].capCenter.x, 0.5f) << "the meshes are only marked dirty";
    EXPECT_EQ(randomState, 12345u) << "the generator is never reseeded";
}

TEST(SceneState, FirstStepBuildsTheMeshesWithoutTurning) {
    resetScene();
    // resetScene leaves the meshes alone, so one built by an earlier test could satisfy the checks
    // below. Zeroed meshes have depth 0 and fail them unless the step rebuilds every log. Filling
    // with bytes like this is only valid while the mesh type stays trivially copyable.
    std::memset(logMeshes, 0, sizeof logMeshes);
    // Both arguments are zero, so the rebuild has to come from logsDirty, which resetScene set,
    // and not from a turn of the camera.
    updateScene(0.0f, 0.0f);
    EXPECT_EQ(logsDirty, 0) << "the rebuild clears the flag";
    EXPECT_EQ(cameraAngle, 0.0f) << "the camera did not turn";
    EXPECT_EQ(logMeshes[0].capCenter.x, -0.8f) << "log 0's cap was projected";
    for (int i = 0; i < LogCount; ++i) {
        EXPECT_GT(logMeshes[i].capCenter.depth, 0.5f) << "log " << i << " has a projected mesh";
    }
}

} // namespace
