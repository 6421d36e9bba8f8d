// Windows drawn inside an X window of another program or inside the root window, as a screen
// saver gives its modules one: the parent a handle names, the child kept filling it, and the
// child closed when the parent goes.
#pragma once

#include "platform/sdl/window_table.h"

// Looks at the window the run was given to draw in, before SDL starts, and hears of its end
// from then on: a window there now that goes later has gone away (its child closes, the run
// ends as after a close), whatever moment of the start it goes at.
void watchGivenWindow(unsigned long id);
// The X window that a parent handle of CreateWindowExA names (the root for the desktop window);
// 0 for no handle or a window of the layer's own. Whether the window exists is not checked.
unsigned long parentWindowId(HWND parent);
// The size of that X window's inside; false when it does not exist or cannot hold a child
// window that is drawn into (InputOnly, or on a screen other than SDL's). The given window
// gone since it was first seen gives its size then.
bool parentWindowSize(HWND parent, int& width, int& height);
// Answers the X errors about child windows and their parents for the whole run; called before
// SDL opens the display, so that SDL's own handler passes them on and SDL puts this one back,
// not Xlib's, when it closes its connections.
void catchEmbeddedWindowErrors();
// Destroys a child window's SDL window, also when it has gone with its parent already.
void destroyChildSdlWindow(PlatformWindow* window);
// Shows a child window: puts its SDL window inside its parent, filling it (on the root, below
// every other window) and taking no input, the keyboard focus left where it was, and notes
// whether it can be seen. Its SDL window and context were made
// outside the parent, so that a parent that goes during the start takes nothing of them with
// it; a child whose parent has gone, or that cannot go into it, is closed (WM_CLOSE) unseen.
void showChildWindow(PlatformWindow* window);
// The connections a wait must watch while a child window is embedded, SDL's and the layer's
// own that brings the parents' news: how many were put into `fds`, 0 while none is embedded.
int embeddingConnections(int fds[2]);
// Keeps every child window filling its parent as the parent's size changes, out of sight
// while the parent or an ancestor is unmapped, and closes it (WM_CLOSE) when the parent goes
// away.
void followParents();
