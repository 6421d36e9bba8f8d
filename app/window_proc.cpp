// The window procedure: creation sets up the pixel format and the OpenGL context, size sets
// the viewport, paint reads the frame clock and draws one frame, F11 switches fullscreen,
// characters are key commands.
#include "app/window_proc.h"

#include <GL/gl.h>

#include <algorithm>

#include "app/win_main.h"
#include "platform/additions.h"
#include "platform/command_line.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "scene/scene_state.h"

HDC deviceContext = nullptr;
HGLRC renderContext = nullptr;
int64_t counterFrequency = 0;
int64_t counterStart = 0;

namespace {

// Returns -1 when the window cannot get a pixel format or an OpenGL context, so that the
// window is not made and the user is told instead of shown an empty window.
LRESULT onCreate(HWND window) {
    deviceContext = GetDC(window);
    int format = setupPixelFormat(deviceContext);
    renderContext = wglCreateContext(deviceContext);
    if (format == 0 || renderContext == nullptr) {
        return -1;
    }
    wglMakeCurrent(deviceContext, renderContext);
    return 0;
}

void onSize(LPARAM lParam) {
    clientWidth = int32_t(LOWORD(lParam));
    clientHeight = int32_t(HIWORD(lParam));
    resizeViewport(clientWidth, clientHeight);
}

// Left to grow, elapsed would step by milliseconds after hours and a frame's delta could even
// come out negative. This frame's delta is already taken; the clock start then moves forward
// by whole rebase windows in ticks (exact), and the last title update moves back with it.
void keepFrameClockSmall(int64_t ticks) {
    const int64_t window = FrameClockRebase * counterFrequency;
    if (ticks < FrameClockLimit * counterFrequency) {
        return;
    }
    const int64_t windows = ticks / window - 1;
    counterStart += windows * window;
    elapsed = float(double(ticks - windows * window) / double(counterFrequency));
    shiftFrameClock(double(windows * FrameClockRebase));
}

void onPaint(HWND window) {
    if (!running) {
        return; // before the loop starts: no frame, and the window stays invalid
    }
    LARGE_INTEGER reading;
    QueryPerformanceCounter(&reading);
    readFrameClock(reading.QuadPart);
    renderFrame();
    SwapBuffers(deviceContext);
    ValidateRect(window, nullptr);
}

void onDestroy() {
    wglMakeCurrent(deviceContext, nullptr);
    wglDeleteContext(renderContext);
    PostQuitMessage(0);
}

} // namespace

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_SIZE:
        onSize(lParam);
        return 0;
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_KEYDOWN:
        // A screen saver's module leaves the keys to the saver, and its window stays as given.
        if (!settings.screensaver && handleFullscreenKey(window, wParam, lParam)) {
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_CHAR:
        if (!settings.screensaver) {
            handleKey(wParam);
        }
        return 0;
    case WM_DESTROY:
        onDestroy();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void readFrameClock(int64_t counterReading) {
    float previous = elapsed;
    int64_t ticks = counterReading - counterStart;
    double seconds = double(ticks) / double(counterFrequency);
    elapsed = float(seconds);
    // From the unrounded seconds, not the difference of the two stored floats. The title's
    // rate keeps the real time: only the scene's step is bounded.
    frameDelta = float(std::min(seconds - double(previous), frameDeltaLimit()));
    keepFrameClockSmall(ticks);
}

double frameDeltaLimit() {
    return settings.frameRate > 0 ? std::max(MaxFrameDelta, 2.0 / double(settings.frameRate))
                                  : MaxFrameDelta;
}

void resizeViewport(int32_t width, int32_t height) {
    glViewport(0, 0, width, height == 0 ? 1 : height);
}

bool handleFullscreenKey(HWND window, WPARAM virtualKey, LPARAM lParam) {
    if (virtualKey != WPARAM(VK_F11) || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 ||
        GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) {
        return false;
    }
    const bool repeated = (uintptr_t(lParam) & (uintptr_t(1) << 30)) != 0;
    if (!repeated) {
        switchFullscreen(window);
    }
    return true;
}

void handleKey(WPARAM code) {
    switch (code) {
    case 13:
        animating = animating == 0 ? 1 : 0;
        break;
    case 27:
        extinguishing = 1;
        break;
    case 32:
        rotating = rotating == 0 ? 1 : 0;
        break;
    default:
        break;
    }
}

void resetWindowProc() {
    deviceContext = nullptr;
    renderContext = nullptr;
    resetPixelFormat();
    counterFrequency = 0;
    counterStart = 0;
}
