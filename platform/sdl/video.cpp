// SDL's video subsystem: the hints the layer's effects need, set before video starts, the
// start itself for callers that come before any window.
#include <SDL.h>

#include "platform/additions.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_decorations.h"

void setVideoHints() {
    // SDL's own quit-on-last-window rule would add a second close request to the window's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A desktop window, not a game: the compositor keeps running and the screen saver may
    // start as it would for any other window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    chooseWaylandDecorations();
}

bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    setVideoHints();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void reportSdlFailure(const char* what) {
    printError("emberlet: %s: %s\n", what, SDL_GetError());
}
