// The logs of a frame on Mesa's software OpenGL: the wood colour and its shading, culling of
// the faces turned away, the caps, and the depth test where logs overlap.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "tests/frame_fixture.h"

namespace {

// A log mesh that draws nothing on screen: every vertex at one point far outside the view.
LogMesh emptyLog() {
    LogMesh m;
    const ScreenVertex away = {-10.0f, -10.0f, 0.5f};
    m.capCenter = away;
    for (int k = 0; k < RimPointCount; ++k) {
        m.capRim[k] = away;
        for (auto& ring : m.rings) {
            ring[k] = away;
        }
    }
    return m;
}

// A flat log mesh: an octagonal cap of radius 0.2 about (cx, cy) and, below it, one band from
// y = cy - 0.3 down to cy - 0.5; the other bands have no area. Both are wound clockwise on the
// screen or counter-clockwise.
LogMesh flatLog(float cx, float cy, bool clockwise) {
    LogMesh m = emptyLog();
    const float depth = 0.5f;
    const double turn = clockwise ? -1.0 : 1.0;
    m.capCenter = {cx, cy, depth};
    for (int k = 0; k < RimPointCount; ++k) {
        const double angle = turn * (k % 8) * M_PI / 4.0;
        m.capRim[k] = {float(cx + 0.2 * std::cos(angle)), float(cy + 0.2 * std::sin(angle)), depth};
        // Walking the band's columns right to left makes its quads clockwise.
        const double t = clockwise ? 1.0 - k / 8.0 : k / 8.0;
        const float x = float(cx - 0.3 + 0.6 * t);
        m.rings[0][k] = {x, cy - 0.3f, depth};
        for (int r = 1; r < RingCount; ++r) {
            m.rings[r][k] = {x, cy - 0.5f, depth};
        }
    }
    return m;
}
// ---- Logs ----

TEST_F(FrameTest, LogTopShowsTheWoodColourAndDarkensTowardTheSide) {
    frameAt(0.0f, 0.0f); // builds the meshes at camera angle 0
    ASSERT_EQ(logsDirty, 0);
    logMeshes[1] = emptyLog();
    logMeshes[2] = emptyLog();
    frameAt(0.0f, 0.0f);
    const Image image = readClientArea();
    savePng(image, "log0_alone.png");

    // A column through log 0 one quarter along, where its top, rim point 2, is the highest
    // point on the screen.
    const ScreenVertex& top = logMeshes[0].rings[1][2];
    const int column = pixelX(top.x);
    float lowest = top.y;
    for (const ScreenVertex& v : logMeshes[0].rings[1]) {
        ASSERT_LE(v.y, top.y) << "rim point 2 is the top of the log on screen";
        lowest = std::min(lowest, v.y);
    }
    int row = image.height - 1;
    while (row >= 0 && image.black(column, row)) {
        --row;
    }
    ASSERT_GE(row, 0) << "expected log 0 in column " << column;
    EXPECT_NEAR(row, pixelY(top.y), 1) << "the log's top edge lies at rim point 2";

    const double full = 255.0 * double(woodColor[0]);
    EXPECT_NEAR(image.red(column, row), full, 6) << "the top shows the full wood red";
    int previous = image.red(column, row);
    int rows = 0;
    for (; row >= 0 && !image.black(column, row); --row, ++rows) {
        const int r = image.red(column, row);
        EXPECT_LE(r, previous + 1) << "darker downward, toward the side, row " << row;
        EXPECT_NEAR(image.green(column, row), r * 0.25 / 0.43, 2) << "wood green, row " << row;
        EXPECT_NEAR(image.blue(column, row), r * 0.1 / 0.43, 2) << "wood blue, row " << row;
        previous = r;
    }
    EXPECT_NEAR(previous, 255.0 * 0.2 * woodColor[0], 3) << "the lower side is at 0.2 of it";
    EXPECT_NEAR(rows, (top.y - lowest) * 240.0, 2) << "the log spans its projected height";
}

TEST_F(FrameTest, OnlyClockwiseFacesOfTheLogsAreDrawn) {
    frameAt(0.0f, 0.0f);
    logMeshes[0] = flatLog(-0.6f, 0.3f, true);
    logMeshes[1] = flatLog(0.6f, 0.3f, false);
    logMeshes[2] = emptyLog();
    frameAt(0.0f, 0.0f);
    const Image image = readClientArea();
    savePng(image, "culling.png");

    struct Probe {
        const char* what;
        double x, y;
        bool drawn;
    };
    const Probe probes[] = {
        {"clockwise cap", -0.6, 0.3, true},
        {"clockwise band", -0.6, -0.1, true},
        {"counter-clockwise cap", 0.6, 0.3, false},
        {"counter-clockwise band", 0.6, -0.1, false},
    };
    for (const Probe& p : probes) {
        const int x = pixelX(p.x);
        const int y = pixelY(p.y);
        EXPECT_EQ(!image.black(x, y), p.drawn) << p.what
                                               << (p.drawn ? " faces the camera: expected it drawn"
                                                           : " faces away: expected it culled");
    }
}

TEST_F(FrameTest, LogCapIsShadedLikeItsRim) {
    // At camera angle 0 the near cap of log 2 faces the camera, low in a portrait window.
    start(480, 640);
    const ViewBounds bounds = {-4.0 / 3.0, 4.0 / 3.0, -16.0 / 9.0, 16.0 / 9.0};
    frameAt(0.0f, 0.0f);
    logMeshes[0] = emptyLog();
    logMeshes[1] = emptyLog();
    frameAt(0.0f, 0.0f);
    const Image image = readClientArea();
    savePng(image, "log2_cap.png");

    // Points 70% of the way from the cap's centre to a rim point blend the two colours.
    const LogMesh& mesh = logMeshes[2];
    struct Probe {
        const char* what;
        int k;
        double shade; // expected factor of the wood colour
    };
    const Probe probes[] = {{"toward the top, rim point 2", 2, 0.3 * 0.2 + 0.7 * 1.0},
                            {"toward the side, rim point 4", 4, 0.2},
                            {"toward rim point 1", 1, 0.3 * 0.2 + 0.7 * 0.6},
                            {"toward the bottom, rim point 6", 6, 0.2}};
    for (const Probe& p : probes) {
        const ScreenVertex& c = mesh.capCenter;
        const ScreenVertex& r = mesh.capRim[p.k];
        const double x = c.x + 0.7 * (double(r.x) - c.x), y = c.y + 0.7 * (double(r.y) - c.y);
        const int px = int(std::floor(windowX(x, bounds))),
                  py = int(std::floor(windowY(y, bounds)));
        EXPECT_NEAR(image.red(px, py), 255.0 * p.shade * woodColor[0], 3) << p.what;
        EXPECT_NEAR(image.green(px, py), 255.0 * p.shade * woodColor[1], 3) << p.what;
    }
}

class NearerLogWins : public RenderTest, public ::testing::WithParamInterface<float> {};

TEST_P(NearerLogWins, WhereLogsOverlapTheNearerOneIsSeen) {
    const float angle = GetParam();
    cameraAngle = angle;
    frameAt(0.0f, 0.0f); // builds the meshes for this angle
    LogMesh saved[LogCount];
    std::copy(logMeshes, logMeshes + LogCount, saved);

    Image alone[LogCount];
    std::vector<float> aloneDepth[LogCount];
    for (int i = 0; i < LogCount; ++i) {
        for (int p = 0; p < LogCount; ++p) {
            logMeshes[p] = p == i ? saved[p] : emptyLog();
        }
        frameAt(0.0f, 0.0f);
        alone[i] = readClientArea();
        aloneDepth[i] = readDepth(clientWidth, clientHeight);
    }
    std::copy(saved, saved + LogCount, logMeshes);
    frameAt(0.0f, 0.0f);
    const Image all = readClientArea();
    const std::vector<float> allDepth = readDepth(clientWidth, clientHeight);
    savePng(all, "logs_angle_" + std::to_string(int(angle * 100)) + ".png");

    const float margin = 4.0f / 65535.0f; // a few steps of the 16-bit depth buffer
    int overlaps = 0;
    int nearerDrawnFirst = 0;
    int wrong = 0;
    for (int y = 0; y < all.height; ++y) {
        for (int x = 0; x < all.width; ++x) {
            const size_t at = size_t(y) * all.width + x;
            int nearest = -1;
            int covering = 0;
            bool clear = true;
            for (int i = 0; i < LogCount; ++i) {
                if (aloneDepth[i][at] >= 1.0f) {
                    continue;
                }
                ++covering;
                if (nearest < 0) {
                    nearest = i;
                } else if (aloneDepth[i][at] < aloneDepth[nearest][at]) {
                    clear = clear && aloneDepth[nearest][at] - aloneDepth[i][at] > margin;
                    nearest = i;
                } else {
                    clear = clear && aloneDepth[i][at] - aloneDepth[nearest][at] > margin;
                }
            }
            if (covering < 2 || !clear) {
                continue;
            }
            ++overlaps;
            // Logs are drawn in the order 0, 1, 2 within each band.
            for (int i = nearest + 1; i < LogCount; ++i) {
                nearerDrawnFirst += aloneDepth[i][at] < 1.0f ? 1 : 0;
            }
            const uint8_t* seen = all.at(x, y);
            const uint8_t* near = alone[nearest].at(x, y);
            if (std::memcmp(seen, near, 3) != 0 || allDepth[at] != aloneDepth[nearest][at]) {
                if (++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows log "
                                  << "other than the nearer log " << nearest;
                }
            }
        }
    }
    EXPECT_GT(overlaps, 100) << "expected the logs to overlap on screen";
    EXPECT_GT(nearerDrawnFirst, 0) << "expected overlaps where the nearer log is drawn first";
    EXPECT_EQ(wrong, 0) << "of " << overlaps << " overlapping pixels, the nearer log must win";
}

INSTANTIATE_TEST_SUITE_P(CameraAngles, NearerLogWins, ::testing::Values(0.0f, 1.0f, 2.5f, 4.0f));

} // namespace
