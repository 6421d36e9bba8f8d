// Opens a window through the platform layer on SDL's offscreen driver, for programs and tests
// that draw real frames with no display.
#include "testing/headless_window.h"

#include <cstdlib>

void preferOffscreenVideo() {
    // No overwrite: SDL_VIDEODRIVER=x11 shows the same frames in a real window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

HWND openHeadlessWindow(const char* className, WNDPROC procedure, const char* title, int width,
                        int height) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass) == 0) {
        return nullptr;
    }
    HWND window = CreateWindowExA(WS_EX_LEFT, className, title,
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                  width, height, nullptr, nullptr, nullptr, nullptr);
    if (window != nullptr) {
        ShowWindow(window, SW_SHOW);
    }
    return window;
}
