// The frame on Mesa's software OpenGL: the title once a second, the scene step, the close
// request, the logs with culling and the depth test, the additive flames, the amount of
// immediate-mode work per frame, and a whole frame of the fire saved for a person to look at.
// This file replaces operator new and delete with malloc and free to count allocations; GCC
// would flag every inlined delete of a new'd pointer as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/platform_testing.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"
#include "tests/gl_window_fixture.h"

// ---- Counting the immediate-mode calls on their way to OpenGL ----
// The link wraps glBegin, glEnd, glVertex2f and glVertex3f; every call still reaches the real
// OpenGL, so the pixels are the real ones.

namespace {

struct Primitive {
    GLenum mode;
    int vertices2; // glVertex2f calls inside this glBegin/glEnd
    int vertices3; // glVertex3f calls inside this glBegin/glEnd
};

const int MaxRecorded = 4096;
Primitive recorded[MaxRecorded];
int recordedCount = 0;
bool recording = false;
bool insidePrimitive = false;
int strayVertices = 0; // vertices outside glBegin/glEnd while recording
int overflow = 0;

void startRecording() {
    recordedCount = 0;
    strayVertices = 0;
    overflow = 0;
    recording = true;
}

void countVertex(bool threeD) {
    if (!recording) {
        return;
    }
    if (!insidePrimitive || recordedCount == 0) {
        ++strayVertices;
        return;
    }
    Primitive& p = recorded[recordedCount - 1];
    (threeD ? p.vertices3 : p.vertices2) += 1;
}

// C++ heap allocations, counted while a frame runs.
bool countingAllocations = false;
int allocations = 0;

} // namespace

extern "C" {
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex2f(GLfloat x, GLfloat y);
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);

void __wrap_glBegin(GLenum mode) {
    insidePrimitive = true;
    if (recording) {
        if (recordedCount < MaxRecorded) {
            recorded[recordedCount++] = {mode, 0, 0};
        } else {
            ++overflow;
        }
    }
    __real_glBegin(mode);
}
void __wrap_glEnd() {
    insidePrimitive = false;
    __real_glEnd();
}
void __wrap_glVertex2f(GLfloat x, GLfloat y) {
    countVertex(false);
    __real_glVertex2f(x, y);
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    countVertex(true);
    __real_glVertex3f(x, y, z);
}
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer brings its own operator new, which the OpenGL driver's LLVM also uses; the
// allocation checks are skipped in such a build.
constexpr bool AllocationsCounted = false;
#else
constexpr bool AllocationsCounted = true;
void* operator new(std::size_t size) {
    if (countingAllocations) {
        ++allocations;
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using FrameTest = RenderTest;

const float Aspect640x480 = 1.33333337f;
const ViewBounds Bounds640x480 = {-double(Aspect640x480), double(Aspect640x480), -1.0, 1.0};

std::string title() {
    return platformWindowTitle(mainWindow);
}

void frameAt(float time, float delta) {
    elapsed = time;
    frameDelta = delta;
    renderFrame();
}

// The pixel whose area holds the view point (x, y) in the 640x480 client area.
int pixelX(double x) {
    return int(std::floor(windowX(x, Bounds640x480)));
}
int pixelY(double y) {
    return int(std::floor(windowY(y, Bounds640x480)));
}

int litPixels(const Image& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            lit += image.black(x, y) ? 0 : 1;
        }
    }
    return lit;
}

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

// ---- Title ----

// What the frame state holds when the program starts, before the fixture emulates it again.
const float lastFpsTimeAtStart = lastFpsTime;
const int32_t frameCountAtStart = frameCount;

TEST(FrameStart, NoFrameCountedAndNoReportTimeAtProgramStart) {
    EXPECT_TRUE(std::isnan(lastFpsTimeAtStart)) << "no report time before the first frame";
    EXPECT_EQ(frameCountAtStart, 0);
}

struct TitleCase {
    int frames;     // frames finished since the last report, the first included
    float interval; // seconds from the first frame to the reporting frame
    const char* expected;
};

class TitleRate : public RenderTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleRate, ReportsFramesOverTheSecondsSinceTheFirstFrame) {
    const TitleCase& c = GetParam();
    const float start = 10.0f;
    float last = start;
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
    frameAt(100.99999f, 0.49999f);
    EXPECT_EQ(title(), "Emberlet") << "just under a second: no report";

    frameAt(101.0f, 0.00001f);
    EXPECT_EQ(title(), "Emberlet - 3 fps") << "exactly one second after the first frame reports";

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

class SceneStep : public RenderTest, public ::testing::WithParamInterface<StepCase> {};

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
    EXPECT_EQ(takeCloseRequests(), 0) << "no close request while the fire burns";

    extinguishing = 1;
    animating = 0;
    for (int i = 0; i < 5; ++i) {
        t += 0.25f;
        frameAt(t, 0.25f);
        EXPECT_EQ(takeCloseRequests(), 0) << "paused flames remain: no close request";
    }

    animating = 1;
    int frames = 0;
    while (particleCount > 0 && frames < 40) {
        t += 0.25f;
        frameAt(t, 0.25f);
        ++frames;
        const int closes = takeCloseRequests();
        if (particleCount > 0) {
            EXPECT_EQ(closes, 0) << "flames remain after " << frames << " frames of water";
        } else {
            EXPECT_EQ(closes, 1) << "the frame in which the last flame died asks to close";
        }
    }
    ASSERT_EQ(particleCount, 0) << "every flame dies within 3 s of water";
    const Image image = readClientArea();
    savePng(image, "fire_out.png");
    EXPECT_GT(litPixels(image), 5000) << "the frame that asks to close still shows the logs";

    frameAt(t + 0.25f, 0.25f);
    EXPECT_EQ(takeCloseRequests(), 1) << "asked again in the next frame";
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

// ---- The work of one frame ----

struct FrameWork {
    int logFans = 0, strips = 0, flameFans = 0, other = 0;
    int logFanVertices = 0, stripVertices = 0, flameVertices = 0;
    bool capsBeforeStrips = true, logsBeforeFlames = true;
};

FrameWork summarise() {
    FrameWork w;
    for (int i = 0; i < recordedCount; ++i) {
        const Primitive& p = recorded[i];
        if (p.mode == GL_TRIANGLE_FAN && p.vertices3 > 0 && p.vertices2 == 0) {
            w.capsBeforeStrips = w.capsBeforeStrips && w.strips == 0 && w.flameFans == 0;
            ++w.logFans;
            w.logFanVertices += p.vertices3;
            EXPECT_EQ(p.vertices3, 10) << "a log cap: its centre and nine rim points";
        } else if (p.mode == GL_QUAD_STRIP && p.vertices3 > 0 && p.vertices2 == 0) {
            w.logsBeforeFlames = w.logsBeforeFlames && w.flameFans == 0;
            ++w.strips;
            w.stripVertices += p.vertices3;
            EXPECT_EQ(p.vertices3, 18) << "a log band: nine pairs of ring points";
        } else if (p.mode == GL_TRIANGLE_FAN && p.vertices2 > 0 && p.vertices3 == 0) {
            ++w.flameFans;
            w.flameVertices += p.vertices2;
            EXPECT_EQ(p.vertices2, 8) << "a flame: its centre and seven rim vertices";
        } else {
            ++w.other;
        }
    }
    return w;
}

struct GpuCounts {
    GLuint vertices = 0, primitives = 0, generated = 0;
};

// One frame, counted by the link wrappers and by OpenGL's own statistics queries.
GpuCounts countedFrame(float time, float delta) {
    GLuint queries[3];
    glGenQueries(3, queries);
    glBeginQuery(GL_VERTICES_SUBMITTED_ARB, queries[0]);
    glBeginQuery(GL_PRIMITIVES_SUBMITTED_ARB, queries[1]);
    glBeginQuery(GL_PRIMITIVES_GENERATED, queries[2]);
    startRecording();
    allocations = 0;
    countingAllocations = true;
    frameAt(time, delta);
    countingAllocations = false;
    recording = false;
    glEndQuery(GL_VERTICES_SUBMITTED_ARB);
    glEndQuery(GL_PRIMITIVES_SUBMITTED_ARB);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GpuCounts c;
    glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &c.vertices);
    glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &c.primitives);
    glGetQueryObjectuiv(queries[2], GL_QUERY_RESULT, &c.generated);
    glDeleteQueries(3, queries);
    return c;
}

// llvmpipe compiles (with LLVM, in C++) a pipeline the first time a state is drawn. A few frames
// of logs and flames first, then a fresh start, so that only the frame's own allocations count.
void warmUpPipelines(RenderTest& test) {
    float t = 0.0f;
    for (int i = 0; i < 20; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    test.start(640, 480);
}

TEST_F(FrameTest, OneFrameIssuesThreeCapsTwelveBandsAndOneFanPerFlame) {
    warmUpPipelines(*this);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(std::strstr(extensions, "GL_ARB_pipeline_statistics_query"), nullptr)
        << "Mesa's llvmpipe counts submitted vertices and primitives";

    float t = 0.0f;
    struct Sample {
        const char* name;
        int frames; // frames of 0.01 s before the counted one
    };
    const Sample samples[] = {{"no flames", 0}, {"a young fire", 60}, {"a full fire", 340}};
    for (const Sample& s : samples) {
        for (int i = 0; i < s.frames; ++i) {
            t += 0.01f;
            frameAt(t, 0.01f);
        }
        const GpuCounts gpu = countedFrame(t, 0.0f);
        const FrameWork w = summarise();
        const int n = particleCount;
        std::printf("%s: %d log fans (%d vertices), %d strips (%d vertices), %d flame fans "
                    "(%d vertices); OpenGL: %u vertices, %u primitives submitted, %u generated\n",
                    s.name, w.logFans, w.logFanVertices, w.strips, w.stripVertices, w.flameFans,
                    w.flameVertices, gpu.vertices, gpu.primitives, gpu.generated);
        EXPECT_EQ(w.logFans, 3) << s.name << ": one cap per log";
        EXPECT_EQ(w.strips, 12) << s.name << ": four bands per log";
        EXPECT_EQ(w.flameFans, n) << s.name << ": one fan per live flame";
        EXPECT_EQ(w.other, 0) << s.name << ": nothing else is drawn";
        EXPECT_TRUE(w.capsBeforeStrips) << s.name << ": the caps come first";
        EXPECT_TRUE(w.logsBeforeFlames) << s.name << ": the flames come after the logs";
        EXPECT_EQ(strayVertices, 0) << s.name << ": every vertex inside glBegin/glEnd";
        EXPECT_EQ(overflow, 0);
        // Mesa re-sends the last vertices of a primitive that straddles a full vertex buffer,
        // so its vertex count may run a few over what the frame issued.
        const GLuint issued = GLuint(3 * 10 + 12 * 18 + 8 * n);
        EXPECT_GE(gpu.vertices, issued) << s.name << ": vertices OpenGL received";
        EXPECT_LE(gpu.vertices, issued + 8) << s.name << ": vertices OpenGL received";
        EXPECT_EQ(gpu.primitives, GLuint(3 * 8 + 12 * 8 + 6 * n))
            << s.name << ": 8 triangles per cap, 8 quads per band, 6 triangles per flame";
        if (AllocationsCounted) {
            EXPECT_EQ(allocations, 0) << s.name << ": a frame allocates nothing";
        }
    }
    EXPECT_GT(particleCount, 250) << "the full fire has about 300 flames";
}

TEST_F(FrameTest, FramesWithTitleUpdatesAllocateNothing) {
    if (!AllocationsCounted) {
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    }
    warmUpPipelines(*this);
    float t = 0.0f;
    allocations = 0;
    countingAllocations = true;
    for (int i = 0; i < 250; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    countingAllocations = false;
    EXPECT_NE(title(), "Emberlet") << "the title was reported during these frames";
    EXPECT_EQ(allocations, 0) << "250 frames and two title updates allocate nothing";
}

// ---- The whole picture ----

TEST_F(FrameTest, WorkedExampleFireLooksLikeAFire) {
    // The first step lights the first flame of the fire's worked example; then three seconds
    // of steps of 0.01 s.
    frameAt(0.02f, 0.02f);
    ASSERT_EQ(particleCount, 1);
    EXPECT_NEAR(particles[0].screenX, -0.149, 0.001);
    EXPECT_NEAR(particles[0].screenY, -0.626, 0.001);
    const Image first = readClientArea();
    savePng(first, "worked_example_first_flame.png");
    const int fx = pixelX(particles[0].screenX), fy = pixelY(particles[0].screenY);
    EXPECT_GE(first.red(fx, fy), int(255 * 0.35) - 2) << "the first flame glows at its centre";
    EXPECT_GE(first.green(fx, fy), int(255 * 0.35) - 2);

    float t = 0.02f;
    for (int i = 0; i < 300; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    const Image image = readClientArea();
    const std::string path = savePng(image, "worked_example_fire.png");
    EXPECT_FALSE(path.empty()) << "expected the frame saved as a PNG";
    std::printf("saved %s with %d flames\n", path.c_str(), particleCount);

    EXPECT_GT(particleCount, 250);
    int maxBlue = 0, bright = 0, litAbove = 0, woodBelow = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int r = image.red(x, y), g = image.green(x, y), b = image.blue(x, y);
            maxBlue = std::max(maxBlue, b);
            bright += r == 255 && g >= 200 ? 1 : 0;
            const double vy = viewY(y, Bounds640x480);
            litAbove += vy > -0.2 && r > 40 ? 1 : 0;
            // Below the flames' lowest reach only the logs' underside shows.
            const bool wood =
                r > 0 && std::abs(g - r * 0.25 / 0.43) <= 2 && std::abs(b - r * 0.1 / 0.43) <= 2;
            woodBelow += vy < -0.66 && wood ? 1 : 0;
        }
    }
    EXPECT_LE(maxBlue, int(std::ceil(255 * 0.1))) << "only the wood has blue, at most 0.1";
    EXPECT_GT(bright, 500) << "a yellow core where many flames add up";
    EXPECT_GT(litAbove, 5000) << "flames rise above the logs";
    EXPECT_GT(woodBelow, 2000) << "the logs' lower sides in wood colours under the flames";
}

} // namespace
