// The table of display servers, and the lookups every other file asks it through.
#include "platform/sdl/display_servers.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/sdl/wayland_decorations.h"
#include "platform/sdl/x11_display_connection.h"

namespace {

// An X server is asked where DISPLAY names one; SDL 2 tries X first.
bool x11Answers(int milliseconds) {
    return !std::getenv("DISPLAY") || x11DisplayAnswers(milliseconds);
}

const DisplayServer rows[] = {
    {"x11", true, "DISPLAY", "", false, true, false, x11Answers, LostConnection::LibraryHandler,
     StartFullscreen::AfterCreation, BoxRoute::SdlBox},
    // A Wayland window made fullscreen while hidden is configured fullscreen, but some
    // compositors (KWin) then take its first, windowed-size buffer as the size it wants and
    // leave it there; one created fullscreen starts at the output's size everywhere.
    {"wayland", true, "WAYLAND_DISPLAY", "wayland-0", true, false, true, waylandDisplayAnswers,
     LostConnection::QuitEvent, StartFullscreen::AtCreation, BoxRoute::Zenity},
    {"offscreen", false, nullptr, "", false, false, false, nullptr, LostConnection::NoConnection,
     StartFullscreen::AfterCreation, BoxRoute::Zenity},
    {"dummy", false, nullptr, "", false, false, false, nullptr, LostConnection::NoConnection,
     StartFullscreen::AfterCreation, BoxRoute::Zenity},
};

// The first row that `has` holds for (the first row when none does).
template <typename Has> const DisplayServer& firstRow(Has has) {
    for (const DisplayServer& row : rows) {
        if (has(row)) {
            return row;
        }
    }
    return rows[0];
}

} // namespace

const DisplayServer* DisplayServerRows::begin() const {
    return std::begin(rows);
}

const DisplayServer* DisplayServerRows::end() const {
    return std::end(rows);
}

DisplayServerRows displayServers() {
    return {};
}

const DisplayServer* currentDisplayServer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        return nullptr;
    }
    for (const DisplayServer& row : rows) {
        if (std::strcmp(row.driver, driver) == 0) {
            return &row;
        }
    }
    return nullptr;
}

const DisplayServer& moduleServer() {
    return firstRow([](const DisplayServer& row) { return row.modules; });
}

const DisplayServer& backgroundServer() {
    return firstRow([](const DisplayServer& row) { return row.background; });
}

bool quitMeansLostConnection() {
    const DisplayServer* server = currentDisplayServer();
    return server && server->lost == LostConnection::QuitEvent;
}

bool driverAllowed(const DisplayServer& server) {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return !requested || std::strstr(requested, server.driver) != nullptr;
}
