// The OpenGL contexts' operation for the window table of the web home. Only platform/web/
// includes this header.
#pragma once

#include "platform/platform.h"

struct PlatformGLContext {
    bool used;
    PlatformWindow* window;
};

// Frees the window's OpenGL contexts that are still live.
void releaseContextsOf(PlatformWindow* window);
