// What each home of the emulated Win32 provides to it: the system's events, its windows and
// their paint state. The SDL home (platform/sdl/) and the web home (platform/web/) each define
// these once; the emulated queue and window procedures call them.
#pragma once

#include "platform/platform.h"

// Takes the system's waiting events without waiting: posted as messages (postMessage,
// postKeyPress) or handled at once (a new size straight to the window procedure).
void homeTakeEvents();

// The window procedure of the live window that `window` names; null for none (and for a
// window the program cannot draw in, such as the web home's desktop).
WNDPROC homeProcedureOf(HWND window);

// A window that needs paint and can be seen now: any when `only` is null, else `only` or none.
HWND homeWindowToPaint(HWND only);

// Destroys the live window: WM_DESTROY, then what the home keeps for it and its queued
// messages (purgeWindowMessages).
void homeDestroyWindow(HWND window);

// Just before DispatchMessageA hands `message` to its window's procedure.
void homeBeforeDispatch(const MSG& message);
