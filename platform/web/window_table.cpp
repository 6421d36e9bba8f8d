// Windows of the web home: the page's canvas is the one window, its size
// the canvas's in device pixels; the title is the page's title.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/additions.h"
#include "platform/emulated/queue.h"
#include "platform/emulated/window_classes.h"
#include "platform/web/gl_context.h"
#include "platform/web/page.h"
#include "platform/web/window_table.h"

PlatformWindow windowTable[MaxWindows];

namespace {

bool startFullscreen = false; // from the settings: fullscreen as the window is first shown

const char CanvasSelector[] = "#canvas";
// In use and shown from the start.
PlatformWindow desktopWindow = {{true, nullptr, 0, "", {nullptr}, false, true, false, false, 0, 0},
                                true};

// The canvas's CSS size times the device's pixel ratio, sharp on high-density screens; its
// drawing buffer is made that size.
void canvasSize(int& width, int& height) {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(CanvasSelector, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Rounded to whole device pixels: 800.5 CSS pixels at a ratio of 1.5 are 1200.75, so 1201.
    width = int(std::lround(cssWidth * ratio));
    height = int(std::lround(cssHeight * ratio));
    int bufferWidth = 0, bufferHeight = 0;
    emscripten_get_canvas_element_size(CanvasSelector, &bufferWidth, &bufferHeight);
    // Setting a canvas's size clears its picture even when the size is the same, so it is set only
    // on a real change.
    if (bufferWidth != width || bufferHeight != height) {
        emscripten_set_canvas_element_size(CanvasSelector, width, height);
    }
}

void clientSize(PlatformWindow* window, int& width, int& height) {
    if (window->desktop) {
        int size[2] = {0, 0};
        emberletScreenSize(size);
        width = size[0];
        height = size[1];
    } else {
        canvasSize(width, height);
    }
}

} // namespace

bool pageHidden() {
    if (emberletGlLost()) {
        return true; // nothing can be drawn until the context is restored
    }
    EmscriptenVisibilityChangeEvent status = {};
    return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden;
}

PlatformWindow* liveWindow(HWND window) {
    if (window == &desktopWindow) {
        return window;
    }
    // The handle is compared with the entries' addresses and never followed, so any value may be
    // passed in.
    for (PlatformWindow& entry : windowTable) {
        if (&entry == window && entry.used) {
            return &entry;
        }
    }
    return nullptr;
}

PlatformWindow* canvasWindow() {
    for (PlatformWindow& entry : windowTable) {
        if (entry.used) {
            return &entry;
        }
    }
    return nullptr;
}

void reportSize(PlatformWindow* window) {
    int width = 0, height = 0;
    clientSize(window, width, height);
    // Without sizeReported, a first size of 0 by 0 would equal the zeroed fields and never be
    // sent.
    if (window->sizeReported && width == window->reportedWidth &&
        height == window->reportedHeight) {
        return;
    }
    // Recorded before the call below, so that GetClientRect inside the WM_SIZE handler already
    // gives the new size and a nested report finds no change.
    window->sizeReported = true;
    window->reportedWidth = width;
    window->reportedHeight = height;
    if ((window->classStyle & (CS_HREDRAW | CS_VREDRAW)) != 0) {
        window->needsPaint = true;
    }
    // Height in the high 16 bits, width in the low: 1280 by 720 is sent as 0x02D00500.
    window->procedure(window, WM_SIZE, SIZE_RESTORED,
                      LPARAM((uintptr_t(height & 0xFFFF) << 16) | uintptr_t(width & 0xFFFF)));
}

void destroyWindow(PlatformWindow* window) {
    window->procedure(window, WM_DESTROY, 0, 0);
    releaseContextsOf(window);
    purgeWindowMessages(window);
    window->used = false;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int, int, int,
                     int, HWND, HMENU, HINSTANCE, void*) {
    const WNDCLASSA* found = findWindowClass(className);
    // A child of another program's window has no meaning in a page; the canvas is taken once.
    if (!found || (style & WS_CHILD) != 0 || canvasWindow() != nullptr) {
        return nullptr;
    }
    PlatformWindow* window = &windowTable[0];
    *window = PlatformWindow{};
    startWindow(*window, window, *found, title);
    emberletSetTitle(window->title);
    if (window->procedure(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return nullptr;
    }
    return window;
}

BOOL ShowWindow(HWND window, int) {
    PlatformWindow* found = liveWindow(window);
    if (!found || found->desktop) {
        return 0;
    }
    const bool wasVisible = found->visible;
    found->visible = true;
    found->needsPaint = true;
    // Right after the help box's OK the page may still ask for fullscreen.
    if (!wasVisible && startFullscreen) {
        emberletSwitchFullscreen();
    }
    // Reported here so that the program knows its size before an UpdateWindow that follows sends
    // WM_PAINT.
    reportSize(found);
    return wasVisible ? 1 : 0;
}

BOOL UpdateWindow(HWND window) {
    PlatformWindow* found = liveWindow(window);
    if (!found || found->desktop) {
        return 0;
    }
    // needsPaint is left set: until ValidateRect clears it, each further call sends WM_PAINT
    // again.
    if (found->needsPaint && found->visible) {
        found->procedure(found, WM_PAINT, 0, 0);
    }
    return 1;
}

HWND GetDesktopWindow() {
    return &desktopWindow;
}

BOOL IsIconic(HWND) {
    return 0; // a page is hidden, never minimised: IsWindowVisible says so
}

BOOL IsWindowVisible(HWND window) {
    PlatformWindow* found = liveWindow(window);
    return found && found->visible && !pageHidden() ? 1 : 0;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    PlatformWindow* found = liveWindow(window);
    if (!found || !rect) {
        return 0;
    }
    int width = 0, height = 0;
    if (found->desktop) {
        clientSize(found, width, height);
    } else {
        // The last size sent with WM_SIZE, not the canvas's present one, so that the two agree; it
        // is 0 by 0 before the first report.
        width = found->reportedWidth;
        height = found->reportedHeight;
    }
    *rect = RECT{0, 0, width, height};
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    PlatformWindow* found = liveWindow(window);
    if (!found || found->desktop) {
        return 0;
    }
    found->needsPaint = true;
    return 1;
}

BOOL ValidateRect(HWND window, const RECT*) {
    PlatformWindow* found = liveWindow(window);
    if (!found || found->desktop) {
        return 0;
    }
    found->needsPaint = false;
    return 1;
}

HDC GetDC(HWND window) {
    PlatformWindow* found = liveWindow(window);
    // The context is part of the window's entry, so repeated calls give the same handle.
    return found && !found->desktop ? &found->dc : nullptr;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    PlatformWindow* found = liveWindow(window);
    if (!found || found->desktop) {
        return 0;
    }
    setTitle(*found, text);
    emberletSetTitle(found->title);
    return 1;
}

// ShowWindow reads this only when the window was not yet visible, so it has to be called before
// the first show.
void useSettings(const Settings& settings) {
    startFullscreen = settings.fullscreen;
}

void switchFullscreen(HWND window) {
    if (liveWindow(window)) {
        emberletSwitchFullscreen(); // the size change comes back as a resize event
    }
}
