// State shared by the platform layer's sources: the window and class tables, the message
// queue and the SDL video start. Only platform/sdl/ includes this header.
#pragma once

#include <SDL.h>

#include "platform/platform.h"

struct PlatformDeviceContext {
    PlatformWindow* window;
};

struct PlatformWindow {
    bool used;
    WNDPROC procedure;
    UINT classStyle;
    int x, y;          // requested position, CW_USEDEFAULT for the system's choice
    int width, height; // requested outer size
    char title[256];
    SDL_Window* sdlWindow; // made when the pixel format is set
    bool hasPixelFormat;
    PIXELFORMATDESCRIPTOR pixelFormat;
    PlatformDeviceContext dc;
    bool visible;
    bool needsPaint;
    bool minimized;
    bool hiddenBySystem; // unmapped by the window system since it was shown
    bool sizeReported;   // a WM_SIZE has been sent
    WPARAM reportedKind; // its kind and size, to skip repeats of the same report
    int reportedWidth, reportedHeight;
    bool coversScreen;      // fullscreen made by the layer itself, where no window manager can
    SDL_Rect windowedPlace; // the window's place before that, to go back to
};

struct PlatformGLContext {
    bool used;
    SDL_GLContext sdlContext;
    PlatformWindow* window;
};

constexpr int MaxWindows = 8;
extern PlatformWindow windowTable[MaxWindows];

// The SDL hints under which the layer gives its effects; set before SDL's video starts.
void setVideoHints();

// Starts SDL's video subsystem if nobody has; false when it cannot start.
bool ensureVideo();

// The live window for a handle, or null for a handle that names no live window.
PlatformWindow* liveWindow(HWND window);
// The live window that owns an SDL window id, or null.
PlatformWindow* windowForId(Uint32 id);

// Sends WM_SIZE with the client size (0 by 0 while minimised) when it differs from the last
// report, and marks the window for paint as its class style asks.
void reportSize(PlatformWindow* window);

// Destroys the window: WM_DESTROY, then its SDL window and its queued messages go.
void destroyWindow(PlatformWindow* window);

// Makes the SDL window for the pixel format in `window->pixelFormat`; false on failure.
bool createSdlWindow(PlatformWindow* window);

struct FrameExtents {
    int left, right, top, bottom;
};
// The frame the window manager will put round `window`, asked for before it is shown; false
// when no window manager says.
bool frameExtents(SDL_Window* window, FrameExtents& out);

// Forgets every queued message for `window` (all of them for null).
void purgeMessages(PlatformWindow* window);

// Frees every context of `window` that is still live (used when the window goes).
void releaseContextsOf(PlatformWindow* window);

// Makes the window fill the screen before it is first shown, when the settings ask for it.
void applyStartFullscreen(PlatformWindow* window);
