// Which title bars a Wayland window gets. A compositor with the decoration protocol (sway,
// KWin, cage) is asked for its own; one without it (weston, mutter) gets libdecor's. Where
// a compositor with the protocol answers "draw your own" (cage, a kiosk that draws none),
// SDL 2.26 would switch to libdecor half-way through showing the window and never draw it:
// there the window goes without title bars instead.
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/sdl/timed_call.h"
#include "platform/sdl/wayland_decorations.h"

namespace {

void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void forgetGlobal(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {noteGlobal, forgetGlobal};

// The compositor's answer, once the start has asked for it.
bool decorationsAsked = false;
bool decorationsOffered = false;

// True when the Wayland display the program would use offers the decoration protocol.
bool compositorDecorates() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        return false;
    }
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    if (registry) {
        wl_registry_add_listener(registry, &registryListener, &offered);
        wl_display_roundtrip(display);
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return offered;
}

// True when SDL will open a Wayland display: one is named, and it is asked for or there is no
// X display, which SDL 2 tries first. (No runtime folder: SDL fails and says why itself.)
bool wouldUseWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!wayland || (wayland[0] != '/' && !std::getenv("XDG_RUNTIME_DIR"))) {
        return false;
    }
    return driver ? std::strncmp(driver, "wayland", 7) == 0 : !std::getenv("DISPLAY");
}

void askCompositor() {
    decorationsOffered = compositorDecorates();
    decorationsAsked = true;
}

} // namespace

bool waylandDisplayAnswers(int milliseconds) {
    return !wouldUseWayland() || returnsInTime(askCompositor, milliseconds);
}

void chooseWaylandDecorations() {
    if (wouldUseWayland() && (decorationsAsked ? decorationsOffered : compositorDecorates())) {
        SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    }
}
