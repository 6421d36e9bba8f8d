// Log meshes: the projected cap and rings of each log at known camera angles, the repeated
// rim points, rebuilds only when marked, and the winding that lets the renderer cull the
// faces turned away from the camera.
#include "scene/log_mesh.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "scene/particles.h"
#include "scene/random.h"
#include "tests/scene_fixture.h"

namespace {

constexpr float QuarterTurn = 1.5707964f;

void expectVertexEq(const ScreenVertex& got, const ScreenVertex& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what << ".x";
    EXPECT_EQ(got.y, want.y) << what << ".y";
    EXPECT_EQ(got.depth, want.depth) << what << ".depth";
}

void expectVertexNear(const ScreenVertex& got, const ScreenVertex& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what << ".y";
    EXPECT_NEAR(got.depth, want.depth, 1e-5f) << what << ".depth";
}

bool sameVertex(const ScreenVertex& a, const ScreenVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class LogMeshes : public SceneTest {
  protected:
    // Builds the meshes as a scene step does at the given camera angle.
    void buildAt(float angle) {
        cameraAngle = angle;
        particleCount = 0;
        updateCamera(0.0f, viewMatrix, viewOffset);
        rebuildLogMeshes(viewMatrix, viewOffset);
    }

    Matrix viewMatrix;
    Vector viewOffset{0.0f, 0.0f, 0.0f};
};

TEST_F(LogMeshes, AtAngleZeroLogZeroRunsLeftToRight) {
    buildAt(0.0f);
    const LogMesh& m = logMeshes[0];
    expectVertexEq(m.capCenter, projectPoint(Vector(-2.0f, 5.0f, -1.7f)), "capCenter");
    EXPECT_FLOAT_EQ(m.capCenter.x, -0.8f);
    EXPECT_FLOAT_EQ(m.capCenter.y, -0.68f);
    EXPECT_FLOAT_EQ(m.capCenter.depth, 0.75f);
    expectVertexEq(m.capRim[0], projectPoint(Vector(-2.0f, 5.2f, -1.7f)), "capRim[0], side");
    expectVertexEq(m.capRim[2], projectPoint(Vector(-2.0f, 5.0f, -1.5f)), "capRim[2], top");
    expectVertexEq(m.capRim[4], projectPoint(Vector(-2.0f, 4.8f, -1.7f)), "capRim[4]");
    expectVertexEq(m.rings[4][0], projectPoint(Vector(2.0f, 5.2f, -1.7f)), "rings[4][0]");
    expectVertexNear(m.rings[2][6], projectPoint(Vector(0.0f, 5.0f, -1.9f)), "rings[2][6], bottom");
    EXPECT_EQ(logsDirty, 0) << "the rebuild clears the flag";
}

TEST_F(LogMeshes, AtAngleZeroNoLogIsFlipped) {
    buildAt(0.0f);
    for (int i = 0; i < LogCount; ++i) {
        expectVertexEq(logMeshes[i].capCenter, projectPoint(logs[i].start),
                       "log " + std::to_string(i) + " cap at its start");
    }
}

TEST_F(LogMeshes, AtAQuarterTurnLogZeroPointsAwayFromTheCamera) {
    buildAt(QuarterTurn);
    const LogMesh& m = logMeshes[0];
    expectVertexNear(m.capCenter, projectPoint(Vector(0.0f, 3.0f, -1.7f)), "capCenter");
    expectVertexNear(m.capRim[0], projectPoint(Vector(-0.2f, 3.0f, -1.7f)), "capRim[0], side");
    expectVertexNear(m.capRim[2], projectPoint(Vector(0.0f, 3.0f, -1.5f)), "capRim[2], top");
    expectVertexNear(m.rings[4][0], projectPoint(Vector(-0.2f, 7.0f, -1.7f)), "far end");
    // Seen end-on, the cap is a fan wound clockwise on screen: drawn, not culled.
    for (int k = 0; k + 1 < RimPointCount; ++k) {
        const ScreenVertex &a = m.capCenter, &b = m.capRim[k], &c = m.capRim[k + 1];
        const double area =
            (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
        EXPECT_LT(area, 0.0) << "cap triangle " << k << " runs clockwise";
    }
}

TEST_F(LogMeshes, RimPointsRepeatWhereTheMeshCloses) {
    for (int step = 0; step < 50; ++step) {
        buildAt(float(step * 0.29));
        for (int i = 0; i < LogCount; ++i) {
            const LogMesh& m = logMeshes[i];
            const std::string log = "log " + std::to_string(i) + " angle " + std::to_string(step);
            ASSERT_TRUE(sameVertex(m.capRim[8], m.capRim[0])) << log << ": capRim[8] = [0]";
            for (int k = 0; k < RimPointCount; ++k) {
                ASSERT_TRUE(sameVertex(m.rings[0][k], m.capRim[k]))
                    << log << ": ring 0 point " << k;
            }
            for (int r = 0; r < RingCount; ++r) {
                ASSERT_TRUE(sameVertex(m.rings[r][8], m.rings[r][0])) << log << ": ring " << r;
            }
            EXPECT_GE(m.capCenter.depth, m.rings[RingCount - 1][0].depth - 0.02f)
                << log << ": the cap is at the nearer end";
        }
    }
}

TEST_F(LogMeshes, UnmarkedStepLeavesTheMeshesAlone) {
    updateScene(0.5f, 0.5f);
    ASSERT_EQ(logsDirty, 0);
    static LogMesh before[LogCount];
    std::memcpy(before, logMeshes, sizeof logMeshes);
    for (int i = 1; i <= 20; ++i) {
        updateScene(0.5f + 0.05f * i, 0.05f);
    }
    ASSERT_GT(particleCount, 0);
    EXPECT_EQ(std::memcmp(before, logMeshes, sizeof logMeshes), 0)
        << "moving flames alone do not rebuild the meshes";
    rotating = 1;
    updateScene(2.0f, 0.05f);
    EXPECT_NE(std::memcmp(before, logMeshes, sizeof logMeshes), 0) << "a turn rebuilds them";
}

// --- Winding -------------------------------------------------------------------------------

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot3(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double norm(V3 a) {
    return std::sqrt(dot3(a, a));
}

// Recovers the view-space point from a projected vertex.
V3 unproject(const ScreenVertex& s) {
    const double forward = (1.0 - s.depth) / double(0.05f);
    return {s.x * forward / 2.0, forward, s.y * forward / 2.0};
}

// Twice the signed area on screen (x right, y up): negative when the polygon runs clockwise.
double signedArea(const ScreenVertex* const* v, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const ScreenVertex &a = *v[i], &b = *v[(i + 1) % n];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

struct WindingCount {
    int checked = 0, facing = 0, away = 0;
};

// A face faces the camera when its outward normal points against the line of sight to it.
// Faces seen nearly edge-on are left out: their screen area is too small to show a winding.
void checkFace(const ScreenVertex* const* v, int n, V3 outward, const std::string& what,
               WindingCount& count) {
    V3 centroid{0, 0, 0};
    for (int i = 0; i < n; ++i) {
        centroid = centroid + unproject(*v[i]);
    }
    centroid = centroid * (1.0 / n);
    const double facing = dot3(outward, centroid) / (norm(outward) * norm(centroid));
    if (std::fabs(facing) < 1e-3) {
        return;
    }
    const double area = signedArea(v, n);
    ++count.checked;
    if (facing < 0.0) {
        ++count.facing;
        EXPECT_LT(area, 0.0) << what << " faces the camera, so it must run clockwise";
    } else {
        ++count.away;
        EXPECT_GT(area, 0.0) << what << " faces away, so it must run counter-clockwise";
    }
}

TEST_F(LogMeshes, FacesTowardTheCameraRunClockwise) {
    WindingCount count;
    for (int step = 0; step < 720; ++step) {
        // A full turn, then angles far from zero: the camera angle is never wrapped.
        const float angle = step < 360 ? float(step * (6.283185307179586 / 360.0))
                                       : float(40.0 + (step - 360) * 0.0831);
        buildAt(angle);
        for (int i = 0; i < LogCount; ++i) {
            // The log's centre line in view space, worked out here from the world layout.
            Vector a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f);
            viewTransform(viewMatrix, viewOffset, logs[i].start, a);
            viewTransform(viewMatrix, viewOffset, logs[i].start + logs[i].axis, b);
            const V3 pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
            const V3 dir = (pb - pa) * (1.0 / norm(pb - pa));
            const V3 mid = (pa + pb) * 0.5;
            const auto radial = [&](V3 p) {
                const V3 rel = p - mid;
                return rel - dir * dot3(rel, dir);
            };
            const std::string log =
                "log " + std::to_string(i) + " at angle " + std::to_string(angle);

            const LogMesh& m = logMeshes[i];
            // The rim starts on the side of up x axis (the axis pointing away from the camera)
            // and turns toward the top, which it reaches at point 2.
            const V3 away = dir.y < 0.0 ? dir * -1.0 : dir;
            const V3 sideDir{-away.y, away.x, 0.0};
            const V3 rim0 = radial(unproject(m.capRim[0]));
            const V3 rim2 = radial(unproject(m.capRim[2]));
            EXPECT_GT(dot3(rim0, sideDir), 0.19) << log << ": rim point 0 on the side";
            EXPECT_GT(rim2.z, 0.19) << log << ": rim point 2 on top";

            const V3 capCentre = unproject(m.capCenter);
            const V3 capOutward = dir * dot3(capCentre - mid, dir); // along the axis, outward
            for (int k = 0; k + 1 < RimPointCount; ++k) {
                const ScreenVertex* fan[] = {&m.capCenter, &m.capRim[k], &m.capRim[k + 1]};
                checkFace(fan, 3, capOutward, log + " cap triangle " + std::to_string(k), count);
            }
            for (int r = 0; r + 1 < RingCount; ++r) {
                for (int k = 0; k + 1 < RimPointCount; ++k) {
                    // The quad of a strip from ring r to ring r + 1, in the order drawn.
                    const ScreenVertex* quad[] = {&m.rings[r][k], &m.rings[r + 1][k],
                                                  &m.rings[r + 1][k + 1], &m.rings[r][k + 1]};
                    V3 centre{0, 0, 0};
                    for (const ScreenVertex* v : quad) {
                        centre = centre + unproject(*v);
                    }
                    checkFace(quad, 4, radial(centre * 0.25),
                              log + " side face r" + std::to_string(r) + " k" + std::to_string(k),
                              count);
                }
            }
        }
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(count.facing, 0) << "some faces were seen facing the camera";
    EXPECT_GT(count.away, 0) << "some faces were seen facing away";
}

} // namespace
