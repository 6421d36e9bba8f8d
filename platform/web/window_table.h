// The window table of the web home: the page's canvas is its one window, beside the stand-in
// for the desktop; the operations on it that the message queue and the context share. Only
// platform/web/ includes this header.
#pragma once

#include "platform/emulated/window.h"
#include "platform/platform.h"

struct PlatformWindow : EmulatedWindow {
    bool desktop; // the stand-in for the desktop: the screen, never drawn
};

// The page has one canvas: one window at a time draws into it.
constexpr int MaxWindows = 2;
extern PlatformWindow windowTable[MaxWindows];

// The live window for a handle (the desktop's too), or null.
PlatformWindow* liveWindow(HWND window);
// True while the page cannot show the fire: a hidden tab, a minimised browser, or a lost WebGL
// context.
bool pageHidden();
// The window that owns the canvas, or null.
PlatformWindow* canvasWindow();
// Sends WM_SIZE with the canvas's size when it differs from the last report, and marks the
// window for paint as its class style asks.
void reportSize(PlatformWindow* window);
// Destroys the window: WM_DESTROY, then its contexts and its queued messages go.
void destroyWindow(PlatformWindow* window);
