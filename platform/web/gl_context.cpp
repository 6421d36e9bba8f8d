// Pixel format, OpenGL context and buffer swap of the web home: the canvas's WebGL 1 context
// under the GL subset; a swap shows the frame and waits for the browser's next animation frame.
#include "platform/web/gl_context.h"

#include "platform/web/gl_subset.h"
#include "platform/web/page.h"
#include "platform/web/window_table.h"

namespace {

constexpr int MaxContexts = 2;
PlatformGLContext contextTable[MaxContexts];
PlatformGLContext* currentContext = nullptr;

} // namespace

int GetDeviceCaps(HDC, int index) {
    return index == BITSPIXEL ? 32 : 0; // a page's colour is always 8 bits a channel
}

// One format: double-buffered RGBA with a depth buffer, as WebGL gives.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (!dc || !request || (request->dwFlags & PFD_SUPPORT_OPENGL) == 0 ||
        request->iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    return 1;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    PlatformWindow* window = dc ? liveWindow(dc->window) : nullptr;
    if (!window || window->desktop || format != 1 || window->hasPixelFormat) {
        return 0;
    }
    window->hasPixelFormat = true;
    return 1;
}

HGLRC wglCreateContext(HDC dc) {
    PlatformWindow* window = dc ? liveWindow(dc->window) : nullptr;
    if (!window || !window->hasPixelFormat) {
        return nullptr;
    }
    for (PlatformGLContext& context : contextTable) {
        if (!context.used) {
            if (!emberletGlCreate(16)) {
                return nullptr;
            }
            context = PlatformGLContext{true, window};
            return &context;
        }
    }
    return nullptr;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (!context) {
        glSubsetFlush();
        currentContext = nullptr;
        return 1;
    }
    if (!context->used || !dc || dc->window != context->window) {
        return 0;
    }
    currentContext = context;
    return 1;
}

BOOL wglDeleteContext(HGLRC context) {
    if (!context || !context->used) {
        return 0;
    }
    if (currentContext == context) {
        currentContext = nullptr;
    }
    context->used = false;
    emberletGlDelete();
    return 1;
}

void releaseContextsOf(PlatformWindow* window) {
    for (PlatformGLContext& context : contextTable) {
        if (context.used && context.window == window) {
            wglDeleteContext(&context);
        }
    }
}

BOOL SwapBuffers(HDC dc) {
    if (!dc || !liveWindow(dc->window)) {
        return 0;
    }
    glSubsetFlush();
    emberletWaitFrame(); // the browser shows the canvas once this task yields
    return 1;
}
