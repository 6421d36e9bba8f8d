// Hooks of the platform layer for headless tests: observe what a user would see and steer
// what a user would answer. The program itself never calls these.
#pragma once

#include "platform/platform.h"

// The window's current title text.
const char* platformWindowTitle(HWND window);

// While set (IDOK or IDCANCEL), MessageBoxA returns this answer at once without showing a box;
// 0 restores real boxes. The last box's text and caption are kept for inspection.
void platformSetMessageBoxAnswer(int answer);
const char* platformLastMessageBoxText();
const char* platformLastMessageBoxCaption();

// While true, wglCreateContext fails as it would with no usable OpenGL.
void platformFailContextCreation(bool fail);
