// The window procedure through the real platform layer and a real OpenGL context: creation,
// pixel format, size and viewport, paint and the frame clock, keys, destruction.
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "render/renderer.h"
#include "scene/scene_state.h"
#include "shell_fixture.h"

namespace {

class WindowProcTest : public ProgramWindowTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        openProgramWindow();
    }
    // Starts the frame clock as WinMain does and sets the renderer up.
    void startClock(double secondsAgo = 0.0) {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        counterFrequency = value.QuadPart;
        QueryPerformanceCounter(&value);
        counterStart = value.QuadPart - int64_t(secondsAgo * double(counterFrequency));
        initRenderer();
    }
    void paintOnce() {
        InvalidateRect(window, nullptr, 0);
        UpdateWindow(window);
    }
    static void viewport(GLint out[4]) { glGetIntegerv(GL_VIEWPORT, out); }
};

TEST_F(WindowProcTest, CreationSetsThePixelFormatAndMakesTheContextCurrent) {
    PIXELFORMATDESCRIPTOR expected = {};
    expected.nSize = 40;
    expected.nVersion = 1;
    expected.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    expected.cColorBits = BYTE(GetDeviceCaps(deviceContext, BITSPIXEL));
    expected.cDepthBits = 16;
    EXPECT_EQ(std::memcmp(&pixelFormatRequest, &expected, sizeof expected), 0)
        << "double-buffered RGBA for OpenGL in a window, desktop colour depth, 16-bit depth, "
           "nothing else";
    EXPECT_EQ(deviceContext, GetDC(window)) << "the window's own device context is kept";
    ASSERT_NE(renderContext, nullptr);
    EXPECT_NE(glGetString(GL_VERSION), nullptr) << "the context is current after WM_CREATE";
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
}

// Without a pixel format or an OpenGL context there is no window to draw in: WM_CREATE
// refuses, so CreateWindowExA gives null and the shell reports it.
TEST_F(WindowProcTest, CreationRefusesWithoutAPixelFormatOrAContext) {
    struct Case {
        const char* what;
        bool impossibleRequest;
        bool failContext;
    } cases[] = {
        {"a colour-index request no format matches", true, false},
        {"no OpenGL context", false, true},
    };
    for (const Case& c : cases) {
        PIXELFORMATDESCRIPTOR kept = pixelFormatRequest;
        if (c.impossibleRequest) {
            pixelFormatRequest.iPixelType = 1;
        }
        platformFailContextCreation(c.failContext);
        HWND second =
            CreateWindowExA(WS_EX_LEFT, "Emberlet", "Emberlet", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 640, 480, nullptr, nullptr, nullptr, nullptr);
        pixelFormatRequest = kept;
        platformFailContextCreation(false);
        EXPECT_EQ(second, nullptr) << c.what;
        EXPECT_EQ(renderContext, nullptr) << c.what;
    }
}

TEST_F(WindowProcTest, PixelFormatLineGoesToAnAttachedDebugger) {
    if (!debuggerCanAttach()) {
        GTEST_SKIP() << "no debugger can attach here (no ptrace: qemu-user has none)";
    }
    int bpp = GetDeviceCaps(deviceContext, BITSPIXEL);
    std::string line = debuggerOutputOf([] { setupPixelFormat(deviceContext); });
    EXPECT_EQ(line, "PixelFormat Selected: 1\nBPP: " + std::to_string(bpp) + "\n");

    std::string cut = debuggerOutputOf([] { debugPrint("%s", std::string(1500, 'x').c_str()); });
    EXPECT_EQ(cut, std::string(1023, 'x')) << "longer output is cut to 1023 characters";
}

TEST_F(WindowProcTest, SizeStoresTheClientAreaAndSetsTheViewport) {
    EXPECT_EQ(clientWidth, 640) << "ShowWindow reported the client area";
    EXPECT_EQ(clientHeight, 480);
    GLint maxDims[2];
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
    struct Case {
        WPARAM kind;
        int width, height;
        GLint viewportWidth, viewportHeight;
    } cases[] = {
        {SIZE_RESTORED, 800, 600, 800, 600},
        {SIZE_RESTORED, 800, 0, 800, 1}, // a height of 0 gives a viewport 1 high
        {SIZE_MINIMIZED, 0, 0, 0, 1},    // minimised: 0 wide, 1 high
        {SIZE_MAXIMIZED, 65535, 65535, std::min(65535, maxDims[0]), std::min(65535, maxDims[1])},
        {SIZE_RESTORED, 1, 480, 1, 480},
    };
    for (const Case& c : cases) {
        LPARAM size = LPARAM((uintptr_t(c.height) << 16) | uintptr_t(c.width));
        EXPECT_EQ(windowProc(window, WM_SIZE, c.kind, size), 0);
        EXPECT_EQ(clientWidth, c.width) << c.width << "x" << c.height;
        EXPECT_EQ(clientHeight, c.height) << c.width << "x" << c.height << ": zero is stored";
        GLint vp[4];
        viewport(vp);
        EXPECT_EQ(vp[0], 0);
        EXPECT_EQ(vp[1], 0);
        EXPECT_EQ(vp[2], c.viewportWidth) << c.width << "x" << c.height;
        EXPECT_EQ(vp[3], c.viewportHeight) << c.width << "x" << c.height;
    }

    // A real resize of the window reaches the procedure during the next peek.
    SDL_SetWindowSize(SDL_GetWindowFromID(platformWindowId(window)), 320, 240);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(clientWidth, 320) << "the drawable's size";
    EXPECT_EQ(clientHeight, 240);
    GLint vp[4];
    viewport(vp);
    EXPECT_EQ(vp[2], 320);
    EXPECT_EQ(vp[3], 240);
}

TEST_F(WindowProcTest, PaintBeforeRunningDrawsNothingAndLeavesTheWindowInvalid) {
    startClock();
    running = false;
    UpdateWindow(window);
    EXPECT_TRUE(platformNeedsPaint(window)) << "not validated";
    EXPECT_EQ(elapsed, 0.0f) << "the clock is not read";
    EXPECT_EQ(frameDelta, 0.0f);
    EXPECT_EQ(frameCount, 0) << "no frame drawn";
}

TEST_F(WindowProcTest, FirstFrameDeltaIsItsElapsedAndLaterDeltasComeFromTheUnroundedTime) {
    startClock(0.1);
    running = true;
    UpdateWindow(window);
    EXPECT_EQ(frameCount, 1) << "one frame drawn";
    EXPECT_FALSE(platformNeedsPaint(window)) << "the frame validates the window";
    EXPECT_GE(elapsed, 0.1f);
    EXPECT_EQ(frameDelta, std::min(elapsed, float(frameDeltaLimit())))
        << "the first frame's delta is its elapsed (up to the bound, on a slow machine)";

    // 20 s in, where a float steps by 1/524288 s: the first frame's step is the bound, and
    // the clock keeps the whole time.
    const double start = 20.0;
    startClock(start);
    elapsed = 0.0f;
    paintOnce();
    EXPECT_GE(elapsed, float(start));
    EXPECT_EQ(frameDelta, float(MaxFrameDelta)) << "a step over 20 s is bounded";

    // (A frame that an emulator or a loaded machine makes longer than the bound steps by it.)
    const float step = 1.0f / 524288.0f; // spacing of floats between 16 and 32
    bool finerThanStoredDifference = false;
    int withinBound = 0;
    for (int frame = 0; frame < 5; ++frame) {
        float previous = elapsed;
        SDL_Delay(3);
        paintOnce();
        EXPECT_GT(frameDelta, 0.0f);
        if (double(elapsed) - double(previous) > frameDeltaLimit() + double(step)) {
            EXPECT_EQ(frameDelta, float(frameDeltaLimit())) << "a slow frame's step is the bound";
            continue;
        }
        ++withinBound;
        EXPECT_NEAR(frameDelta, elapsed - previous, step) << "about the time between readings";
        if (std::fmod(double(frameDelta), double(step)) != 0.0) {
            finerThanStoredDifference = true;
        }
    }
    EXPECT_TRUE(withinBound == 0 || finerThanStoredDifference)
        << "frameDelta is not the difference of two stored floats";
    running = false;
}

TEST_F(WindowProcTest, FrameClockMovesBackBeforeItsStepsGrowCoarse) {
    // Hours into a run: elapsed comes back into the window where a float steps by about two
    // microseconds, and the first frame's step is the bound, not the hours.
    startClock(9000.0);
    running = true;
    UpdateWindow(window);
    EXPECT_EQ(frameDelta, float(MaxFrameDelta)) << "the first frame steps by the bound";
    EXPECT_GE(elapsed, 16.0f);
    EXPECT_LT(elapsed, 32.0f);
    EXPECT_EQ(lastFpsTime, elapsed) << "the first frame starts the count from the moved clock";

    // Crossing the limit: the frame's delta stays the short time since the last frame, and the
    // time since the last title update carries on across the move.
    startClock(31.97);
    elapsed = 0.0f;
    lastFpsTime = NAN;
    frameCount = 0;
    paintOnce();
    const float countStart = lastFpsTime;
    bool crossed = false;
    for (int frame = 0; frame < 40 && !crossed; ++frame) {
        const float previous = elapsed;
        const double sinceReport = double(elapsed) - double(lastFpsTime);
        SDL_Delay(2);
        paintOnce();
        EXPECT_GT(frameDelta, 0.0f);
        EXPECT_LT(frameDelta, 8.0f) << "a short frame stays short, far from the 16 s move";
        if (elapsed < previous) {
            crossed = true;
            EXPECT_GE(elapsed, 16.0f);
            EXPECT_LT(elapsed, 17.0f);
            EXPECT_EQ(lastFpsTime, countStart - 16.0f) << "the title's count moves with the clock";
            // (by the time between the two readings: a frame that took longer than the bound,
            // on a slow or loaded machine, steps the scene by less)
            EXPECT_NEAR(double(elapsed) - double(lastFpsTime),
                        sinceReport + (double(elapsed) + 16.0 - double(previous)), 1e-5);
        }
    }
    EXPECT_TRUE(crossed) << "the clock reached 32 s and moved back";
    running = false;
}

// The frame clock's reading on a counter of 1000 counts a second, worked out by hand: the
// reading that passes 32 s moves the clock start forward by 16 s in counts and the title's
// count back by 16 s; a reading 8984 s later moves it by 561 windows at once, and steps the
// scene by the bound; a reading 0.2 s later steps it by all of that.
TEST_F(WindowProcTest, FrameClockReadingsAtChosenCounts) {
    counterFrequency = 1000;
    counterStart = 0;
    elapsed = 31.99f;
    lastFpsTime = 10.0f;
    const struct {
        int64_t reading;
        float elapsed;
        double delta;
        int64_t start;
        float lastFps;
    } readings[] = {
        {32010, 16.01f, 0.02, 16000, -6.0f},
        {32030, 16.03f, 0.02, 16000, -6.0f},
        {9016030, 24.03f, MaxFrameDelta, 8992000, -8982.0f},
        {9016230, 24.23f, 0.2, 8992000, -8982.0f},
    };
    for (const auto& r : readings) {
        readFrameClock(r.reading);
        EXPECT_EQ(elapsed, r.elapsed) << "reading " << r.reading;
        EXPECT_NEAR(frameDelta, r.delta, 1e-3) << "reading " << r.reading;
        EXPECT_EQ(counterStart, r.start) << "reading " << r.reading;
        EXPECT_EQ(lastFpsTime, r.lastFps) << "reading " << r.reading;
    }
}

// The bound on a frame's step: a quarter of a second, or two periods of a frame rate set
// below 8 a second, so that every rate a user can set keeps the scene in real time.
TEST_F(WindowProcTest, FrameStepIsBoundedAboveTheFrameRatesPeriod) {
    const struct {
        int frameRate;
        double limit;
    } rates[] = {{0, 0.25}, {1000, 0.25}, {60, 0.25}, {8, 0.25}, {4, 0.5}, {1, 2.0}};
    for (const auto& r : rates) {
        settings.frameRate = r.frameRate;
        EXPECT_EQ(frameDeltaLimit(), r.limit) << r.frameRate << " frames a second";
        // A frame a period after the last at that rate, then one after a gap of an hour.
        counterFrequency = 1000;
        counterStart = 0;
        elapsed = 0.0f;
        const int64_t period = r.frameRate > 0 ? 1000 / r.frameRate : 16;
        readFrameClock(period);
        EXPECT_NEAR(frameDelta, double(period) / 1000.0, 1e-6) << r.frameRate << " frames a second";
        readFrameClock(period + 3'600'000);
        EXPECT_EQ(frameDelta, float(r.limit)) << r.frameRate << " frames a second, after an hour";
    }
}

TEST_F(WindowProcTest, KeysFlipTheSceneFlags) {
    resetScene();
    struct Case {
        WPARAM code;
        int animating, rotating, extinguishing; // after the key
    } sequence[] = {
        {13, 0, 0, 0},         // ENTER stops the animation
        {13, 1, 0, 0},         // and resumes it
        {32, 1, 1, 0},         // SPACE starts the camera
        {'a', 1, 1, 0},        // any other character: nothing
        {13 + 0x100, 1, 1, 0}, // compared as a whole value
        {uintptr_t(13) | (uintptr_t(1) << 31), 1, 1, 0},
        {32, 1, 0, 0}, // SPACE stops the camera
        {27, 1, 0, 1}, // ESC puts water on the fire
        {27, 1, 0, 1}, // and again: still 1
        {13, 0, 0, 1}, // no key sets it back
        {32, 0, 1, 1},
    };
    for (const Case& c : sequence) {
        EXPECT_EQ(windowProc(window, WM_CHAR, c.code, 0), 0);
        EXPECT_EQ(animating, c.animating) << "after code " << c.code;
        EXPECT_EQ(rotating, c.rotating) << "after code " << c.code;
        EXPECT_EQ(extinguishing, c.extinguishing) << "after code " << c.code;
    }
    animating = 5;
    handleKey(13);
    EXPECT_EQ(animating, 0) << "anything but 0 becomes 0";
}

TEST_F(WindowProcTest, AScreenSaversModuleTakesNoKeyCommands) {
    resetScene();
    settings.screensaver = true;
    for (WPARAM code : {WPARAM(13), WPARAM(32), WPARAM(27)}) {
        EXPECT_EQ(windowProc(window, WM_CHAR, code, 0), 0);
    }
    EXPECT_EQ(animating, 1) << "ENTER left the animation running";
    EXPECT_EQ(rotating, 0) << "SPACE left the camera still";
    EXPECT_EQ(extinguishing, 0) << "ESC put no water on the fire";
}

TEST_F(WindowProcTest, CloseDestroysTheWindowReleasesTheContextAndQuitsWithZero) {
    EXPECT_EQ(windowProc(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(GetDC(window), nullptr) << "default handling destroyed the window";
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "no context current after WM_DESTROY";
    EXPECT_EQ(wglDeleteContext(renderContext), 0) << "the context was deleted";
    MSG message = {};
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u) << "quit code 0";
    mainWindow = nullptr;
}

} // namespace
