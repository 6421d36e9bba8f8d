// Windows drawn inside an X window of another program or inside the root window, as a screen
// saver gives its modules one: the parent a handle names, the child kept filling it, and the
// child closed when the parent goes.
#pragma once

#include "platform/sdl/window_table.h"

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
