// The desktop's background in a Wayland session: the screen saver's module's --root drawn on
// the layer shell's background layer, one surface on every output, instead of into an X root
// window. The program's one window stands for all of them: before each of its paints the
// layer makes the context current on one output's surface and gives the window that output's
// size. Only platform/sdl/ includes this header.
#pragma once

#include "platform/sdl/window_table.h"

// True when --root draws on Wayland: SDL's video driver is asked to be Wayland, or none is asked
// for and a Wayland display is named or no X display is (an X display beside a Wayland one is
// the session's Xwayland, whose root window nobody sees; SDL_VIDEODRIVER=x11 still takes it).
bool backgroundOnWayland();

// How opening the background's connection went.
enum class BackgroundStart {
    Opened,
    NoCompositor, // no compositor at WAYLAND_DISPLAY (or wayland-0)
    Silent,       // one took the connection, but did not answer within the time given
    NoLayerShell, // it offers no zwlr_layer_shell_v1
};
// Connects to the compositor and learns its outputs, waiting at most `milliseconds` for its
// answer; from then on a broken connection calls `lost`, which ends the run. Called once,
// before WinMain.
BackgroundStart openBackground(int milliseconds, void (*lost)());
// True once the connection is open: the desktop window is the background from then on.
bool backgroundOpen();
// Ends the connection, at the end of the run.
void closeBackground();

// The desktop's size for GetClientRect: the first output's, in pixels (0 by 0 with none).
void backgroundDesktopSize(int& width, int& height);
// Makes the background for the window, at its pixel format: the EGL configuration for the
// format, and a surface on every output. False (with a line on standard error) when EGL fails.
bool createBackground(PlatformWindow* window);
// Takes every surface away (the window is being destroyed).
void destroyBackground();
// The size of the output the window draws on now, in pixels (0 by 0 with none).
void backgroundSize(int& width, int& height);

// InvalidateRect: every output whose last frame the compositor has shown is due for a new one
// in this round; false when none is.
bool markBackgroundDue();
// ValidateRect: true while outputs of this round are still to be drawn.
bool backgroundStillDue();
// Before a paint: the first output still due becomes the one drawn on, with its size reported
// to the window (WM_SIZE) when it differs.
void chooseBackgroundOutput(PlatformWindow* window);

// The window's OpenGL contexts, current on the output drawn on; the swap asks for the
// output's next frame callback and never waits.
void* createBackgroundContext();
bool makeBackgroundCurrent(void* context);
void deleteBackgroundContext(void* context);
bool swapBackground();

// Takes the compositor's news that have come, without waiting: outputs that came or went,
// sizes, frames shown; true when there were some. When the compositor has taken away the last
// output's surface, the window is closed (WM_CLOSE); a connection that broke ends the run
// (openBackground's `lost`).
bool followBackground();
// Waits up to `milliseconds` for the compositor's news and takes them: true when some came.
bool waitForBackground(int milliseconds);
