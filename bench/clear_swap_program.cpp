// The program's window, pixel format, context and message loop with an empty frame: each paint
// only clears and swaps, and the title shows the frame rate once a second as the real
// program's does.
// The floor of the whole program's frame rate, and of its memory, on the same stack.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/message_loop.h"
#include "app/pixel_format.h"
#include "platform/platform.h"

namespace {

const char ProgramName[] = "EmberletClearSwap";
const char Usage[] =
    "Usage: clear_swap_program\n"
    "The program's window, pixel format, context and message loop with a frame that\n"
    "only clears and swaps: the floor of the program's frame rate and memory. Its\n"
    "title shows the frame rate; closing the window ends it.\n";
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

// Its own command line (none), then the platform layer opens the display with the first
// window, as it does for the program.
int main(int argc, char* argv[]) {
    if (argc > 1) {
        const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    // The program's window class: the measuring scripts find both windows by it.
    setenv("SDL_VIDEO_X11_WMCLASS", "emberlet", 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "emberlet", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    static char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    SDL_Quit();
    return status;
}
