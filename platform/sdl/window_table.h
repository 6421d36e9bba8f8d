// The window table: every window the layer has made, with its requested place, its SDL window
// and its paint and sight state, and the operations on it that the sources delivering its
// messages, its context and its embedding share. Only platform/sdl/ includes this header.
#pragma once

#include <SDL.h>

#include "platform/emulated/window.h"
#include "platform/platform.h"

struct PlatformWindow : EmulatedWindow {
    int x, y;              // requested position, CW_USEDEFAULT for the system's choice
    int width, height;     // requested outer size
    SDL_Window* sdlWindow; // made when the pixel format is set
    PIXELFORMATDESCRIPTOR pixelFormat;
    bool minimized;
    bool hiddenBySystem;    // unmapped by the window system since it was shown
    WPARAM reportedKind;    // the kind of the last WM_SIZE, to skip repeats of the same report
    bool coversScreen;      // fullscreen made by the layer itself, where no window manager can
    SDL_Rect windowedPlace; // the window's place before that, to go back to
    unsigned long parentId; // a child window's parent, an X window of another program or the root
    bool parentIsRoot;
    bool parentGone; // the parent went before the child could go into it
    bool unviewable; // a child window whose parent, or an ancestor of it, is unmapped
    // The desktop's background on Wayland (wayland_background.cpp), whose outputs stand for its
    // SDL window; unviewable while none of them is ready for a frame.
    bool onBackground;
};

// True while nothing of the window can be seen: unmapped by the window system, or inside a
// parent that is.
inline bool outOfSight(const PlatformWindow* window) {
    return window->hiddenBySystem || window->unviewable;
}

constexpr int MaxWindows = 8;
extern PlatformWindow windowTable[MaxWindows];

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
