// A connection that dies ends the run: one line on standard error that names the display, the
// box's helper ended, exit status 1. Nothing more is asked of the dead connection, where SDL,
// libdecor and Xlib could otherwise wait or spin for ever.
#include <SDL.h>
#include <cstdlib>
#include <unistd.h>

#include "platform/additions.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_servers.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/x11_display_connection.h"

namespace {

// How many times the connection is read to find out whether it is still open.
constexpr int ConnectionReads = 4;

// The server of the home's own connection, where the run has one instead of SDL's.
const DisplayServer* ownConnection = nullptr;

// The server whose connection the run has: the home's own, or SDL's (the first row's, X's,
// where SDL's driver has no server).
const DisplayServer& connectedServer() {
    const DisplayServer* server = ownConnection ? ownConnection : currentDisplayServer();
    return server && server->variable ? *server : *displayServers().begin();
}

} // namespace

void endForLostDisplay() {
    if (inBoxChild()) {
        noteDisplayLostInBox();
        _exit(1); // the program itself says so, before SDL tries another kind of box
    }
    endBoxHelper();
    const DisplayServer& server = connectedServer();
    const char* value = std::getenv(server.variable);
    printError("emberlet: lost the connection to the display: %s=%s\n", server.variable,
               value ? value : server.unsetName);
    _exit(1);
}

void useOwnConnection(const DisplayServer& server) {
    ownConnection = &server;
}

void checkDisplayConnection() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // Reading the connection finds it closed: on X11 the I/O error handler ends the run
    // (x11_display_connection.cpp), on Wayland SDL queues its quit event, which nothing else
    // sends here (the table's LostConnection). SDL's Wayland pump reads nothing while events it
    // read before wait to be dispatched, so a few pumps are needed to reach the end of the
    // connection; none of them waits.
    const bool quitIsLoss = quitMeansLostConnection();
    for (int pump = 0; pump < ConnectionReads; ++pump) {
        SDL_PumpEvents();
        if (quitIsLoss && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
            endForLostDisplay();
        }
    }
}
