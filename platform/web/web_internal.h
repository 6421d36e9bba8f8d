// State shared by the web home's sources: its one window table, the message queue's entry
// points, and the functions of the page's side (library_emberlet.js) that they call. Only
// platform/web/ includes this header.
#pragma once

#include "platform/platform.h"

// The page's side. The waits suspend the program (-sASYNCIFY) and let the browser run.
extern "C" {
void emberletStart();
// The address's query as long options, one a line: `--fps=30\n--fullscreen`.
void emberletAddressOptions(char* out, int size);
int emberletNextEvent(int* out); // out: type, a, b, c
int emberletWait(int milliseconds);
void emberletWaitFrame();
int emberletMessageBox(const char* text, const char* caption, UINT flags);
void emberletSetTitle(const char* text);
void emberletClientSize(int* out);
void emberletScreenSize(int* out);
int emberletPageHidden();
double emberletNow();
void emberletSwitchFullscreen();
void emberletEnd(int status);
void emberletDebug(const char* text);
int emberletGlCreate(int depthBits);
void emberletGlDelete();
void emberletGlDraw(const float* vertices, int count, const float* matrix);
void emberletGlSet(int what, int a, int b);
void emberletGlViewport(int x, int y, int width, int height);
}

// The page's event kinds, as emberletNextEvent gives them.
enum PageEvent { KeyEvent = 1, ResizeEvent = 2, VisibilityEvent = 3 };
constexpr int KeyRepeated = 1, KeyControl = 2, KeyAlt = 4, KeyMeta = 8;

struct PlatformDeviceContext {
    PlatformWindow* window;
};

struct PlatformWindow {
    bool used;
    bool desktop; // the stand-in for the desktop: the screen, never drawn
    WNDPROC procedure;
    UINT classStyle;
    char title[256];
    PlatformDeviceContext dc;
    bool hasPixelFormat;
    bool visible;
    bool needsPaint;
    bool sizeReported;
    int reportedWidth, reportedHeight;
};

struct PlatformGLContext {
    bool used;
    PlatformWindow* window;
};

// The page has one canvas: one window at a time draws into it.
constexpr int MaxWindows = 2;
extern PlatformWindow windowTable[MaxWindows];

// The live window for a handle, or null.
PlatformWindow* liveWindow(HWND window);
// The window that owns the canvas, or null.
PlatformWindow* canvasWindow();
// Sends WM_SIZE with the canvas's size when it differs from the last report, and marks the
// window for paint as its class style asks.
void reportSize(PlatformWindow* window);
// Destroys the window: WM_DESTROY, then its queued messages go.
void destroyWindow(PlatformWindow* window);
// Forgets every queued message for `window`.
void purgeMessages(PlatformWindow* window);
// Takes the page's waiting events into the message queue.
void pumpEvents();
// Frees the window's OpenGL contexts that are still live.
void releaseContextsOf(PlatformWindow* window);
// The settings useSettings was given.
extern bool startFullscreen;
