// The shared OpenGL test window: created once per test process through the platform layer on
// SDL's offscreen driver, so every pixel comes from Mesa's software renderer, headless.
#include "tests/gl_window_fixture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/pixel_format.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "testing/headless_window.h"
#include "testing/program_state.h"

namespace {

const char ClassName[] = "EmberletRenderTest";
const char InitialTitle[] = "Emberlet";

HWND testWindow = nullptr;
bool contextCurrent = false;
bool opening = false; // size events count only while the window opens; tests simulate sizes
int drawableW = 0;
int drawableH = 0;

// Creation takes the device context, sets the program's pixel format and makes a new context
// current; the size event reports the client area; paint is just acknowledged.
LRESULT testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        HDC dc = GetDC(window);
        setupPixelFormat(dc);
        HGLRC context = wglCreateContext(dc);
        contextCurrent = context != nullptr && wglMakeCurrent(dc, context);
        if (contextCurrent) {
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            drawableW = viewport[2];
            drawableH = viewport[3];
        }
        return 0;
    }
    case WM_SIZE:
        if (opening) {
            simulateSize(LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool openTestWindow() {
    static bool attempted = false;
    if (attempted) {
        return contextCurrent;
    }
    attempted = true;
    // Headless: SDL must pick its offscreen driver before the platform layer starts it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);

    opening = true;
    // Large enough for every client area the tests simulate (up to 800 by 640).
    testWindow = openHeadlessWindow(ClassName, testWindowProc, InitialTitle, 1024, 768);
    mainWindow = testWindow;
    opening = false;
    return contextCurrent;
}

int drawableWidth() {
    return drawableW;
}
int drawableHeight() {
    return drawableH;
}

void simulateSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
    if (height > 0) {
        glViewport(0, 0, width, height);
    }
}

void resetToProgramStart() {
    resetRendererState();
    mainWindow = testWindow; // the one test window stands for the program's
    SetWindowTextA(mainWindow, InitialTitle);

    // A new context's values for everything initRenderer sets or a test may have changed.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_ONE, GL_ZERO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    takeCloseRequests();
}

Image readPixels(int width, int height) {
    return readColorBuffer(width, height);
}

Image readClientArea() {
    return readPixels(clientWidth, clientHeight);
}

std::vector<float> readDepth(int width, int height) {
    std::vector<float> depth(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

double windowX(double x, const ViewBounds& b) {
    return (x - b.left) / (b.right - b.left) * clientWidth;
}
double windowY(double y, const ViewBounds& b) {
    return (y - b.bottom) / (b.top - b.bottom) * clientHeight;
}
double viewX(int px, const ViewBounds& b) {
    return b.left + (px + 0.5) / clientWidth * (b.right - b.left);
}
double viewY(int py, const ViewBounds& b) {
    return b.bottom + (py + 0.5) / clientHeight * (b.top - b.bottom);
}

std::string savePng(const Image& image, const std::string& name) {
    const char* dir = std::getenv("EMBERLET_ARTIFACTS");
    std::filesystem::path folder = dir != nullptr && *dir != '\0' ? dir : "artifacts";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / name).string();
    return writePng(image, path) ? path : "";
}

int takeCloseRequests() {
    int closes = 0;
    MSG message;
    // Bounded, so a queue that never runs dry fails the test instead of hanging it.
    for (int taken = 0; taken < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++taken) {
        if (message.message == WM_CLOSE && message.hwnd == mainWindow) {
            ++closes;
        } else if (message.message == WM_PAINT) {
            ValidateRect(message.hwnd, nullptr);
        }
    }
    return closes;
}

void RenderTest::SetUp() {
    ASSERT_TRUE(openTestWindow()) << "expected a window with a current OpenGL context";
    ASSERT_GE(drawableWidth(), 800) << "expected a drawable at least 800 pixels wide";
    ASSERT_GE(drawableHeight(), 640) << "expected a drawable at least 640 pixels high";
    start(640, 480);
}

void RenderTest::start(int width, int height) {
    resetToProgramStart();
    simulateSize(width, height);
    initRenderer();
}
