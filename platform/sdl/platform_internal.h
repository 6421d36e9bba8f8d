// State shared by the platform layer's sources: the window and class tables, the message
// queue and the SDL video start. Only platform/sdl/ includes this header.
#pragma once

#include <SDL.h>
#include <csignal>
#include <sys/types.h>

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
    unsigned long parentId; // a child window's parent, an X window of another program or the root
    bool parentIsRoot;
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

// Keeps SDL from libdecor on a Wayland compositor that offers to draw title bars itself (a
// hint, so before SDL's video starts).
void chooseWaylandDecorations();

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

// Notes the keyboard focus as a new window finds it; gives it back as the window goes, on an
// X server where no window manager does that.
void noteInputFocus(SDL_Window* window);
void restoreInputFocus(SDL_Window* window);

// Writes `emberlet: WHAT: ` and SDL's last error on standard error.
void reportSdlFailure(const char* what);

// How many times the size of a window at 96 DPI an X11 desktop's windows are (its Xft.dpi
// resource, rounded to a whole factor); 1 elsewhere. On Wayland the compositor scales.
int desktopScale(SDL_Window* window);

// Forgets every queued message for `window` (all of them for null).
void purgeMessages(PlatformWindow* window);

// Frees every context of `window` that is still live (used when the window goes).
void releaseContextsOf(PlatformWindow* window);

// The flags the window is created with to fill the screen from its first frame, when the
// settings ask for it and the window system would otherwise show it windowed first.
Uint32 startFullscreenFlags();
// The X window that a parent handle of CreateWindowExA names (the root for the desktop window);
// 0 for no handle or a window of the layer's own. Whether the window exists is not checked.
unsigned long parentWindowId(HWND parent);
// The size of that X window's inside; false when it does not exist.
bool parentWindowSize(HWND parent, int& width, int& height);
// Answers the X errors about child windows and their parents for the whole run; called before
// SDL opens the display, so that SDL's own handler passes them on and SDL puts this one back,
// not Xlib's, when it closes its connections.
void catchEmbeddedWindowErrors();
// Puts a child window's SDL window inside its parent, filling it; false when it cannot.
bool embedInParent(PlatformWindow* window);
// Destroys a child window's SDL window, also when it has gone with its parent already.
void destroyChildSdlWindow(PlatformWindow* window);
// Shows a child window (on the root, below every other window).
void showChildWindow(PlatformWindow* window);
// Keeps every child window filling its parent as the parent's size changes, and closes it
// (WM_CLOSE) when the parent goes away.
void followParents();

// Makes the window fill the screen before it is first shown, when the settings ask for it.
void applyStartFullscreen(PlatformWindow* window);
// ---- Signals that end the run (end_signals.cpp) ----
// Interrupt, termination and hang-up, unless ignored at start, are recorded from now on.
void catchEndSignals();
// The signal recorded, or 0.
int endSignal();
// At the very end: with a signal recorded, the process ends by it.
void endAsSignalled();
// From beginBox to endBox a box is up: a signal ends the process at once, and the box's
// helper with it (a child SDL forks for its box goes by itself).
void beginBox();
void setBoxHelper(pid_t pid);
void endBox();
// Ends the box's helper, if one runs.
void endBoxHelper();
// With `block`, holds the end signals back and keeps the mask they replaced in `previous`;
// without, puts `previous` back.
void blockEndSignals(bool block, sigset_t* previous);
// True in the child SDL forks to show a box.
bool inBoxChild();

// ---- The display connection (display_connection.cpp) ----
// One line naming the display, the box's helper ended, exit status 1.
[[noreturn]] void endForLostDisplay();
// From now on a broken X connection ends the run that way.
void watchDisplayConnection();
// Reads the display connection, and ends the run that way when it is gone.
void checkDisplayConnection();
