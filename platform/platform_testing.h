// Hooks of the platform layer for headless tests: observe what a user would see and steer
// what a user would answer. The program itself never calls these.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The window's current title text; null for a handle that names no live window.
const char* platformWindowTitle(HWND window);

// While set (IDOK or IDCANCEL), MessageBoxA returns this answer at once without showing a box;
// 0 restores real boxes. The last box's text and caption are kept for inspection.
void platformSetMessageBoxAnswer(int answer);
const char* platformLastMessageBoxText();
const char* platformLastMessageBoxCaption();

// While true, wglCreateContext fails as it would with no usable OpenGL.
void platformFailContextCreation(bool fail);

// The SDL window id of the window (0 before it has one), for events pushed into SDL.
uint32_t platformWindowId(HWND window);

// Whether the window is marked as needing paint.
bool platformNeedsPaint(HWND window);

// Called with every message DispatchMessageA receives, before it is delivered; null stops it.
void platformObserveDispatch(void (*observer)(const MSG* message));

// Destroys every window without sending it messages, forgets the classes and empties the
// queue, so that each test starts from a fresh window system.
void platformResetWindows();
