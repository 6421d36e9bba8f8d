// Fullscreen: the window can start filling the screen (--fullscreen), and the switch (the
// window procedure's F11) moves it between that and its windowed place at any time. The screen
// keeps its mode (desktop fullscreen); the new client size reaches the window procedure as an
// ordinary WM_SIZE through the window's size events. Where the layer covers the screen itself,
// the window follows the screen's size as it changes, and goes back to a windowed place that
// is on the screen as it is then.

#include "platform/sdl/fullscreen.h"
#include "platform/additions.h"
#include "platform/sdl/display_servers.h"
#include "platform/sdl/x11_fullscreen.h"

namespace {

bool startFullscreen = false;

bool isFullscreen(const PlatformWindow* window) {
    return window->coversScreen ||
           (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The area of the screen the window is on now: the server's, or SDL's where SDL alone knows.
bool screenArea(SDL_Window* window, SDL_Rect& area) {
    return currentScreenArea(window, area) ||
           SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &area) == 0;
}

// `place` moved, and made smaller where it must, to lie on `screen`.
SDL_Rect onScreen(SDL_Rect place, const SDL_Rect& screen) {
    place.w = SDL_min(place.w, screen.w);
    place.h = SDL_min(place.h, screen.h);
    place.x = SDL_clamp(place.x, screen.x, screen.x + screen.w - place.w);
    place.y = SDL_clamp(place.y, screen.y, screen.y + screen.h - place.h);
    return place;
}

void cover(SDL_Window* window, const SDL_Rect& screen) {
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
}

void setFullscreen(PlatformWindow* window, bool full) {
    SDL_Window* sdl = window->sdlWindow;
    if (!window->coversScreen && systemFullscreens(sdl)) {
        SDL_SetWindowFullscreen(sdl, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    // No window manager that can: the window itself moves over the whole screen and back.
    SDL_Rect screen;
    if (!screenArea(sdl, screen)) {
        return;
    }
    if (full) {
        forgetDeadFrame(sdl);
        SDL_GetWindowPosition(sdl, &window->windowedPlace.x, &window->windowedPlace.y);
        SDL_GetWindowSize(sdl, &window->windowedPlace.w, &window->windowedPlace.h);
        window->coversScreen = true;
        followScreenSize(sdl, true);
        cover(sdl, screen);
    } else {
        window->coversScreen = false;
        followScreenSize(sdl, false);
        // The screen may have shrunk since: the window goes back where it can be seen whole.
        const SDL_Rect place = onScreen(window->windowedPlace, screen);
        SDL_SetWindowSize(sdl, place.w, place.h);
        SDL_SetWindowPosition(sdl, place.x, place.y);
    }
}

} // namespace

void useSettings(const Settings& settings) {
    startFullscreen = settings.fullscreen;
}

Uint32 startFullscreenFlags() {
    // Where the server needs it (display_servers.cpp says why), the window is created so.
    const DisplayServer* server = currentDisplayServer();
    const bool atCreation = server && server->fullscreen == StartFullscreen::AtCreation;
    return startFullscreen && atCreation ? Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0;
}

void applyStartFullscreen(PlatformWindow* window) {
    if (startFullscreen && !isFullscreen(window)) {
        setFullscreen(window, true);
    }
}

void followScreens() {
    for (PlatformWindow& window : windowTable) {
        SDL_Rect screen;
        if (window.used && window.coversScreen && screenArea(window.sdlWindow, screen)) {
            cover(window.sdlWindow, screen);
        }
    }
}

void switchFullscreen(HWND window) {
    PlatformWindow* live = liveWindow(window);
    if (live && live->sdlWindow) {
        setFullscreen(live, !isFullscreen(live));
    }
}
