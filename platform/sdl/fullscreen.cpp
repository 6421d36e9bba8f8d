// Fullscreen: the window can start filling the screen (--fullscreen), and the switch (the
// window procedure's F11) moves it between that and its windowed place at any time. The screen
// keeps its mode (desktop fullscreen); the new client size reaches the window procedure as an
// ordinary WM_SIZE through the window's size events.

#include "platform/additions.h"
#include "platform/sdl/platform_internal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>

#include "platform/sdl/x11_window_manager.h"
#endif

namespace {

bool startFullscreen = false;

// True unless the window is on an X server where no window manager offers EWMH fullscreen.
// There SDL would take the window for fullscreen and report the screen's size while the
// window itself stays as it was, so the layer covers the screen with the window itself.
bool systemFullscreens(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = None;
    return !x11WindowOf(window, display, xwindow) || windowManagerFullscreens(display);
#else
    (void)window;
    return true;
#endif
}

// A window manager that died leaves its frame's size on the window, and SDL keeps placing the
// window as if that frame were still round it. The window now has no frame: its extents are
// set to zero, and SDL reads them before it moves the window.
void forgetDeadFrame(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, display, xwindow)) {
        return;
    }
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == None) {
        return;
    }
    const long none[4] = {0, 0, 0, 0};
    XChangeProperty(display, xwindow, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(none), 4);
    XSync(display, False);
    SDL_PumpEvents();
#else
    (void)window;
#endif
}

bool isFullscreen(const PlatformWindow* window) {
    return window->coversScreen ||
           (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void setFullscreen(PlatformWindow* window, bool full) {
    SDL_Window* sdl = window->sdlWindow;
    if (!window->coversScreen && systemFullscreens(sdl)) {
        SDL_SetWindowFullscreen(sdl, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    // No window manager: the window itself moves over the whole screen and back.
    if (full) {
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &screen) != 0) {
            return;
        }
        forgetDeadFrame(sdl);
        SDL_GetWindowPosition(sdl, &window->windowedPlace.x, &window->windowedPlace.y);
        SDL_GetWindowSize(sdl, &window->windowedPlace.w, &window->windowedPlace.h);
        window->coversScreen = true;
        SDL_SetWindowPosition(sdl, screen.x, screen.y);
        SDL_SetWindowSize(sdl, screen.w, screen.h);
    } else {
        window->coversScreen = false;
        SDL_SetWindowSize(sdl, window->windowedPlace.w, window->windowedPlace.h);
        SDL_SetWindowPosition(sdl, window->windowedPlace.x, window->windowedPlace.y);
    }
}

} // namespace

void useSettings(const Settings& settings) {
    startFullscreen = settings.fullscreen;
}

Uint32 startFullscreenFlags() {
    // A Wayland window made fullscreen while hidden is configured fullscreen, but some
    // compositors (KWin) then take its first, windowed-size buffer as the size it wants and
    // leave it there; one created fullscreen starts at the output's size everywhere.
    const char* driver = SDL_GetCurrentVideoDriver();
    return startFullscreen && driver && SDL_strcmp(driver, "wayland") == 0
               ? Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP)
               : 0;
}

void applyStartFullscreen(PlatformWindow* window) {
    if (startFullscreen && !isFullscreen(window)) {
        setFullscreen(window, true);
    }
}

void switchFullscreen(HWND window) {
    PlatformWindow* live = liveWindow(window);
    if (live && live->sdlWindow) {
        setFullscreen(live, !isFullscreen(live));
    }
}
