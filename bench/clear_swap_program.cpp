// The program's window, pixel format, context and message loop with an empty frame: each paint
// only clears and swaps, and the title shows the frame rate once a second as the real
// program's does. The floor of the whole program's frame rate, and of its memory, on the same
// stack: over the SDL home on Linux (its entry in clear_swap_sdl_main.cpp), and on Windows as a
// Windows program, whose entry is WinMain.
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>

#include "app/message_loop.h"
#include "app/pixel_format.h"
#include "platform/platform.h"

namespace {

const char ProgramName[] = "EmberletClearSwap";
HDC deviceContext = nullptr;
HGLRC renderContext = nullptr;
bool running = false;
int64_t counterFrequency = 0, counterStart = 0;
double lastTitleTime = -1.0;
int frames = 0;

double secondsNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - counterStart) / double(counterFrequency);
}

void paint(HWND window) {
    if (!running) {
        return;
    }
    const double now = secondsNow();
    if (lastTitleTime < 0.0) {
        lastTitleTime = now;
    }
    if (now - lastTitleTime >= 1.0) {
        char title[256];
        std::snprintf(title, sizeof title, "%s - %g fps", ProgramName,
                      frames / (now - lastTitleTime));
        SetWindowTextA(window, title);
        lastTitleTime = now;
        frames = 0;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++frames;
    SwapBuffers(deviceContext);
    ValidateRect(window, nullptr);
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        deviceContext = GetDC(window);
        setupPixelFormat(deviceContext);
        renderContext = wglCreateContext(deviceContext);
        wglMakeCurrent(deviceContext, renderContext);
        return renderContext ? 0 : -1;
    }
    case WM_SIZE:
        glViewport(0, 0, LOWORD(lParam), HIWORD(lParam) ? HIWORD(lParam) : 1);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_DESTROY:
        wglMakeCurrent(deviceContext, nullptr);
        wglDeleteContext(renderContext);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ProgramName;
    if (RegisterClassA(&windowClass) == 0) {
        return 1;
    }
    HWND window =
        CreateWindowExA(WS_EX_LEFT, ProgramName, ProgramName,
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CW_USEDEFAULT,
                        CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
    if (!window) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    counterFrequency = value.QuadPart;
    QueryPerformanceCounter(&value);
    counterStart = value.QuadPart;
    running = true;
    return runMessageLoop(window);
}
