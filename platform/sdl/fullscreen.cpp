// Fullscreen: the window can start filling the screen (--fullscreen), and the switch (the
// window procedure's F11) moves it between that and its windowed place at any time. The screen
// keeps its mode (desktop fullscreen); the new client size reaches the window procedure as an
// ordinary WM_SIZE through the window's size events.

#include "platform/sdl/fullscreen.h"
#include "platform/additions.h"
#include "platform/sdl/video.h"
#include "platform/sdl/x11_fullscreen.h"

namespace {

bool startFullscreen = false;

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
    // No window manager that can: the window itself moves over the whole screen and back.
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
    return startFullscreen && videoDriverIs("wayland") ? Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0;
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
