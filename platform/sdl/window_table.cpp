// Windows of the registered classes: creation with its WM_CREATE, showing, paint state and
// titles.
#include "platform/sdl/window_table.h"

#include "platform/emulated/queue.h"
#include "platform/emulated/window_classes.h"
#include "platform/platform_testing.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/fullscreen.h"
#include "platform/sdl/gl_context.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_background.h"
#include "platform/sdl/x11_embedded_window.h"
#include "platform/sdl/x11_input_focus.h"
#include "platform/sdl/x11_window_size.h"

namespace {

// Judges by the last size reported, not by SDL's present one. Before the first report a window
// does not count as empty on account of its size.
bool clientAreaEmpty(const PlatformWindow* window) {
    return window->minimized || outOfSight(window) ||
           (window->sizeReported && (window->reportedWidth == 0 || window->reportedHeight == 0));
}

} // namespace

PlatformWindow windowTable[MaxWindows];

// Compares addresses and never reads through the handle, so null, a stale handle or another
// program's window id is harmless here. A reused slot has the same address, so an old handle then
// names the new window.
PlatformWindow* liveWindow(HWND window) {
    for (PlatformWindow& entry : windowTable) {
        if (&entry == window && entry.used) {
            return &entry;
        }
    }
    return nullptr;
}

// A window has no SDL window until its pixel format is set or its creation ends, so such slots are
// passed over.
PlatformWindow* windowForId(Uint32 id) {
    for (PlatformWindow& entry : windowTable) {
        if (entry.used && entry.sdlWindow && SDL_GetWindowID(entry.sdlWindow) == id) {
            return &entry;
        }
    }
    return nullptr;
}

bool createSdlWindow(PlatformWindow* window) {
    if (window->onBackground) {
        return createBackground(window);
    }

    int x = window->x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : window->x;
    int y = window->y == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : window->y;
    int width = window->width == CW_USEDEFAULT || window->width <= 0 ? 640 : window->width;
    int height = window->height == CW_USEDEFAULT || window->height <= 0 ? 480 : window->height;
    // libdecor waits on a dead Wayland connection without end: the connection is read first.
    checkDisplayConnection();
    // At a Wayland output scale above 1 the drawable has the output's pixels, and WM_SIZE
    // gives that size: the picture is drawn at the screen's own resolution, not stretched.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                   SDL_WINDOW_ALLOW_HIGHDPI | startFullscreenFlags();
    if (window->parentId != 0) {
        flags |= SDL_WINDOW_BORDERLESS; // a child window: no frame from a window manager
    }
    // The most bits of each colour the server offers: 8 first, even on a screen of 16 bits.
    // An X server with Composite has 32-bit visuals at any depth; drawn there, the faint
    // layers of smoke add up as at depth 24, and only the finished picture is rounded to the
    // screen's pixels (in a 5/6/5 buffer each layer's share of red, under one step, was lost).
    // Where there is none, the format's own depth.
    requestGlAttributes(window->pixelFormat, true);
    window->sdlWindow = SDL_CreateWindow(window->title, x, y, width, height, flags);
    if (!window->sdlWindow && colourChannelBits(window->pixelFormat) < 8) {
        requestGlAttributes(window->pixelFormat, false);
        window->sdlWindow = SDL_CreateWindow(window->title, x, y, width, height, flags);
    }
    if (!window->sdlWindow) {
        reportSdlFailure("cannot create an OpenGL window");
        return false;
    }
    noteInputFocus(window->sdlWindow);
    return true;
}

void reportSize(PlatformWindow* window) {
    WPARAM kind = SIZE_RESTORED;
    int width = 0, height = 0;
    if (window->minimized) {
        kind = SIZE_MINIMIZED;
    } else if (window->onBackground) {
        backgroundSize(width, height);
    } else {
        SDL_GL_GetDrawableSize(window->sdlWindow, &width, &height);
        if ((SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0) {
            kind = SIZE_MAXIMIZED;
        }
    }
    width = width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width;
    height = height < 0 ? 0 : height > 0xFFFF ? 0xFFFF : height;
    if (window->sizeReported && window->reportedKind == kind && window->reportedWidth == width &&
        window->reportedHeight == height) {
        return;
    }
    bool widthChanged = !window->sizeReported || window->reportedWidth != width;
    bool heightChanged = !window->sizeReported || window->reportedHeight != height;
    window->sizeReported = true;
    window->reportedKind = kind;
    window->reportedWidth = width;
    window->reportedHeight = height;
    // (The background is painted only as its outputs are ready for frames: InvalidateRect.)
    if (!window->onBackground && ((widthChanged && (window->classStyle & CS_HREDRAW)) ||
                                  (heightChanged && (window->classStyle & CS_VREDRAW)))) {
        window->needsPaint = true;
    }
    LPARAM size = LPARAM((uintptr_t(height) << 16) | uintptr_t(width));
    window->procedure(window, WM_SIZE, kind, size);
}

void destroyWindow(PlatformWindow* window) {
    window->procedure(window, WM_DESTROY, 0, 0);
    if (!window->used) {
        return; // destroyed again from inside its own WM_DESTROY
    }
    releaseContextsOf(window);
    if (window->onBackground) {
        destroyBackground();
    }
    if (window->sdlWindow && window->parentId != 0) {
        destroyChildSdlWindow(window);
    } else if (window->sdlWindow) {
        restoreInputFocus(window->sdlWindow);
        SDL_DestroyWindow(window->sdlWindow);
    }
    purgeWindowMessages(window);
    *window = PlatformWindow{};
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, void*) {
    const WNDCLASSA* windowClass = findWindowClass(className);
    const bool child = (style & WS_CHILD) != 0;
    // On Wayland the desktop's window is its background: the layer shell's, not SDL's.
    const bool onBackground = child && parent == GetDesktopWindow() && backgroundOpen();
    if (!windowClass || (!onBackground && !ensureVideo())) {
        return nullptr;
    }
    const unsigned long parentId = child && !onBackground ? parentWindowId(parent) : 0;
    if (child && !onBackground && parentId == 0) {
        return nullptr; // a child window needs a parent to be drawn in
    }
    PlatformWindow* window = nullptr;
    for (PlatformWindow& slot : windowTable) {
        if (!slot.used) {
            window = &slot;
            break;
        }
    }
    if (!window) {
        return nullptr;
    }
    *window = PlatformWindow{};
    startWindow(*window, window, *windowClass, title);
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->parentId = parentId;
    window->parentIsRoot = parentId != 0 && parent == GetDesktopWindow();
    window->onBackground = onBackground;

    if (window->procedure(window, WM_CREATE, 0, 0) == -1) {
        destroyWindow(window);
        return nullptr;
    }
    if (!window->used) {
        return nullptr; // destroyed during its own creation
    }
    if (!window->sdlWindow) {
        // No pixel format was chosen: the window still needs its place on the screen.
        window->pixelFormat = PIXELFORMATDESCRIPTOR{};
        if (!createSdlWindow(window)) {
            destroyWindow(window);
            return nullptr;
        }
    }
    return window;
}

BOOL ShowWindow(HWND window, int) {
    PlatformWindow* w = liveWindow(window);
    if (!w) {
        return 0;
    }
    BOOL wasVisible = w->visible ? 1 : 0;
    if (!w->visible && w->onBackground) {
        w->visible = true; // drawn as its outputs become ready (InvalidateRect)
    } else if (!w->visible && w->parentId != 0) {
        showChildWindow(w); // inside its parent: no frame, no fullscreen
        w->visible = true;
        w->needsPaint = true;
    } else if (!w->visible) {
        // The requested size is at 96 DPI and includes the frame.
        fitToDesktop(w->sdlWindow);
        applyStartFullscreen(w);
        SDL_ShowWindow(w->sdlWindow);
        keepFocusRevertible(w->sdlWindow);
        w->visible = true;
        w->needsPaint = true;
    }
    reportSize(w);
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    PlatformWindow* w = liveWindow(window);
    if (!w) {
        return 0;
    }
    if (w->visible && w->needsPaint && !clientAreaEmpty(w)) {
        if (w->onBackground) {
            chooseBackgroundOutput(w);
        }
        w->procedure(w, WM_PAINT, 0, 0);
    }
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    PlatformWindow* w = liveWindow(window);
    if (!w) {
        return 0;
    }
    if (w->onBackground) {
        w->needsPaint = markBackgroundDue(); // a frame on every output ready for one
        return 1;
    }
    // An empty client area (minimised) has nothing to paint.
    if (!clientAreaEmpty(w)) {
        w->needsPaint = true;
    }
    return 1;
}

BOOL ValidateRect(HWND window, const RECT*) {
    PlatformWindow* w = liveWindow(window);
    if (!w) {
        return 0;
    }
    // The background's other outputs of this round are painted next.
    w->needsPaint = w->onBackground && backgroundStillDue();
    return 1;
}

BOOL IsIconic(HWND window) {
    PlatformWindow* w = liveWindow(window);
    return w && w->minimized ? 1 : 0;
}

BOOL IsWindowVisible(HWND window) {
    PlatformWindow* w = liveWindow(window);
    return w && w->visible && !outOfSight(w) ? 1 : 0;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    PlatformWindow* w = liveWindow(window);
    int width = 0, height = 0;
    if (!w && rect && window == GetDesktopWindow() && backgroundOpen()) {
        backgroundDesktopSize(width, height);
        *rect = RECT{0, 0, width, height};
        return 1;
    }
    if (!w && rect && parentWindowSize(window, width, height)) {
        *rect = RECT{0, 0, width, height}; // the desktop, or another program's window
        return 1;
    }
    if (!w || !rect) {
        return 0;
    }
    if (w->sizeReported) {
        width = w->reportedWidth;
        height = w->reportedHeight;
    } else if (!w->minimized && w->sdlWindow) {
        SDL_GL_GetDrawableSize(w->sdlWindow, &width, &height);
    }
    *rect = RECT{0, 0, width, height};
    return 1;
}

// The device context is part of the window's slot, so the pointer lasts as long as the window and
// there is nothing to free.
HDC GetDC(HWND window) {
    PlatformWindow* w = liveWindow(window);
    return w ? &w->dc : nullptr;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    PlatformWindow* w = liveWindow(window);
    if (!w) {
        return 0;
    }
    setTitle(*w, text);
    if (w->sdlWindow) {
        SDL_SetWindowTitle(w->sdlWindow, w->title);
    }
    return 1;
}

// ---- test hooks ----

const char* platformWindowTitle(HWND window) {
    PlatformWindow* w = liveWindow(window);
    return w ? w->title : nullptr;
}

uint32_t platformWindowId(HWND window) {
    PlatformWindow* w = liveWindow(window);
    return w && w->sdlWindow ? SDL_GetWindowID(w->sdlWindow) : 0;
}

bool platformNeedsPaint(HWND window) {
    PlatformWindow* w = liveWindow(window);
    return w && w->needsPaint;
}

void platformResetWindows() {
    for (PlatformWindow& window : windowTable) {
        if (window.used) {
            releaseContextsOf(&window);
            if (window.sdlWindow) {
                SDL_DestroyWindow(window.sdlWindow);
            }
            window = PlatformWindow{};
        }
    }
    resetWindowClasses();
    resetQueue();
}
