// Pixel format, OpenGL contexts and the buffer swap. The window's SDL window is made when
// its pixel format is set, since SDL fixes the visual at that moment: the format's buffers
// become SDL's GL attributes just before.
#include "platform/sdl/gl_context.h"

#include "platform/platform_testing.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_background.h"
#include "platform/sdl/window_table.h"

struct PlatformGLContext {
    bool used;
    SDL_GLContext sdlContext;
    PlatformWindow* window;
    void* backgroundContext; // instead of SDL's, for the desktop's background on Wayland
};

namespace {

constexpr int MaxContexts = 8;
PlatformGLContext contextTable[MaxContexts];

bool failContexts = false;

PlatformWindow* windowOf(HDC dc) {
    return dc ? liveWindow(dc->window) : nullptr;
}

// Compares addresses and reads only the table's own slots, so a null, foreign or already deleted
// handle yields null without being dereferenced.
PlatformGLContext* liveContext(HGLRC context) {
    for (PlatformGLContext& entry : contextTable) {
        if (&entry == context && entry.used) {
            return &entry;
        }
    }
    return nullptr;
}

// The one kind of format the layer gives: a window-drawable RGBA format for OpenGL.
bool formatSupported(const PIXELFORMATDESCRIPTOR* request) {
    // Colour, depth and other buffer sizes are not judged here; requestGlAttributes passes them on
    // to SDL.
    return request && request->nSize == sizeof(PIXELFORMATDESCRIPTOR) && request->nVersion == 1 &&
           (request->dwFlags & PFD_DRAW_TO_WINDOW) && (request->dwFlags & PFD_SUPPORT_OPENGL) &&
           request->iPixelType == PFD_TYPE_RGBA && request->iLayerType == PFD_MAIN_PLANE;
}

// The program clears to black and never sets a clear colour. A window of 8 bits per colour
// on a 16-bit X screen has a 32-bit visual, whose buffer has an alpha channel the format did
// not ask for: cleared to 0 there, a compositing manager would show the window see-through.
// The current context then clears to opaque black (additive blending keeps alpha at 1).
void makeOpaque(const PIXELFORMATDESCRIPTOR& format) {
    int alpha = 0;
    if (format.cAlphaBits != 0 || SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha) != 0 ||
        alpha == 0) {
        return;
    }
    using ClearColor = void (*)(float, float, float, float);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    if (clearColor) {
        clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

} // namespace

int colourChannelBits(const PIXELFORMATDESCRIPTOR& format) {
    return format.cColorBits >= 24 || format.cColorBits == 0 ? 8 : format.cColorBits >= 15 ? 5 : 3;
}

void requestGlAttributes(const PIXELFORMATDESCRIPTOR& format, bool deepest) {
    const int channel = deepest ? 8 : colourChannelBits(format);
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.cAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.cDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.cStencilBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, format.cAccumRedBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, format.cAccumGreenBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, format.cAccumBlueBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, format.cAccumAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (format.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void releaseContextsOf(PlatformWindow* window) {
    for (PlatformGLContext& entry : contextTable) {
        if (entry.used && entry.window == window && entry.backgroundContext) {
            deleteBackgroundContext(entry.backgroundContext);
            entry = PlatformGLContext{};
        } else if (entry.used && entry.window == window) {
            if (SDL_GL_GetCurrentContext() == entry.sdlContext) {
                SDL_GL_MakeCurrent(window->sdlWindow, nullptr);
            }
            SDL_GL_DeleteContext(entry.sdlContext);
            entry = PlatformGLContext{};
        }
    }
}

int GetDeviceCaps(HDC dc, int index) {
    if (windowOf(dc) && windowOf(dc)->onBackground) {
        return index == BITSPIXEL ? 24 : 0; // a Wayland output's: 8 bits for each colour
    }
    if (!windowOf(dc) || index != BITSPIXEL || !ensureVideo()) {
        return 0;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return 0;
    }
    return int(SDL_BITSPERPIXEL(mode.format));
}

// 1 is the index of the sole format, the one value SetPixelFormat accepts; 0 means failure.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    return windowOf(dc) && formatSupported(request) ? 1 : 0;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request) {
    PlatformWindow* window = windowOf(dc);
    // A window's pixel format is set once.
    if (!window || window->hasPixelFormat || format != 1 || !formatSupported(request)) {
        return 0;
    }
    window->pixelFormat = *request;
    if (!createSdlWindow(window)) {
        return 0;
    }
    // Set only once the window exists, so a failed creation leaves SetPixelFormat free to be tried
    // again.
    window->hasPixelFormat = true;
    return 1;
}

HGLRC wglCreateContext(HDC dc) {
    PlatformWindow* window = windowOf(dc);
    if (!window || !window->hasPixelFormat || failContexts) {
        return nullptr;
    }
    PlatformGLContext* context = nullptr;
    for (PlatformGLContext& entry : contextTable) {
        if (!entry.used) {
            context = &entry;
            break;
        }
    }
    if (!context) {
        return nullptr;
    }
    if (window->onBackground) {
        void* made = createBackgroundContext();
        if (made) {
            *context = PlatformGLContext{true, nullptr, window, made};
        }
        return made ? context : nullptr;
    }
    // SDL makes a new context current; the caller asks for that separately.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext made = SDL_GL_CreateContext(window->sdlWindow);
    if (!made) {
        reportSdlFailure("cannot create an OpenGL context");
        return nullptr;
    }
    makeOpaque(window->pixelFormat);
    SDL_GL_MakeCurrent(previous ? previousWindow : window->sdlWindow, previous);
    *context = PlatformGLContext{true, made, window, nullptr};
    return context;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (!context && backgroundOpen()) {
        return makeBackgroundCurrent(nullptr) ? 1 : 0;
    }
    if (!context) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        return 1;
    }
    PlatformWindow* window = windowOf(dc);
    PlatformGLContext* entry = liveContext(context);
    if (window && entry && window->onBackground && entry->backgroundContext) {
        return makeBackgroundCurrent(entry->backgroundContext) ? 1 : 0;
    }
    if (!window || !entry || !window->sdlWindow) {
        return 0;
    }
    return SDL_GL_MakeCurrent(window->sdlWindow, entry->sdlContext) == 0 ? 1 : 0;
}

BOOL wglDeleteContext(HGLRC context) {
    PlatformGLContext* entry = liveContext(context);
    if (!entry) {
        return 0;
    }
    if (entry->backgroundContext) {
        deleteBackgroundContext(entry->backgroundContext);
        *entry = PlatformGLContext{};
        return 1;
    }
    if (SDL_GL_GetCurrentContext() == entry->sdlContext) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    }
    SDL_GL_DeleteContext(entry->sdlContext);
    *entry = PlatformGLContext{};
    return 1;
}

BOOL SwapBuffers(HDC dc) {
    PlatformWindow* window = windowOf(dc);
    if (window && window->onBackground) {
        return swapBackground() ? 1 : 0;
    }
    if (!window || !window->sdlWindow) {
        return 0;
    }
    SDL_GL_SwapWindow(window->sdlWindow);
    return 1;
}

void platformFailContextCreation(bool fail) {
    // Stays in force until called with false; contexts already made keep working.
    failContexts = fail;
}
