// Fullscreen: the window can start filling the screen (--fullscreen), and F11 switches it
// between that and its windowed place at any time, the way a window manager's key would. The
// screen keeps its mode (desktop fullscreen); the new client size reaches the window procedure
// as an ordinary WM_SIZE through the window's size events.
#include <SDL_syswm.h>

#include "platform/command_line.h"
#include "platform/platform_internal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/window_manager_x11.h"
#endif

namespace {

bool startFullscreen = false;

// True unless the window is on an X server where no window manager offers EWMH fullscreen.
// There SDL would take the window for fullscreen and report the screen's size while the
// window itself stays as it was, so the layer covers the screen with the window itself.
bool systemFullscreens(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    Window root = DefaultRootWindow(display);
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    if (windowManagerRuns(display, root) &&
        XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !offered; ++i) {
            offered = atoms[i] == fullscreen;
        }
    }
    if (data) {
        XFree(data);
    }
    return offered;
#else
    (void)window;
    return true;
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

bool switchFullscreenOnKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym != SDLK_F11 || (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
        return false;
    }
    PlatformWindow* window = windowForId(key.windowID);
    if (!window) {
        return false;
    }
    // A held key switches once, not at the keyboard's repeat rate.
    if (key.repeat == 0) {
        setFullscreen(window, !isFullscreen(window));
    }
    return true;
}
