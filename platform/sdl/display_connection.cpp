// A display connection that dies ends the run: one line on standard error that names the
// display, the box's helper ended, exit status 1. Nothing more is asked of the dead
// connection, where SDL, libdecor and Xlib could otherwise wait or spin for ever.
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/additions.h"
#include "platform/sdl/platform_internal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

// How many times the connection is read to find out whether it is still open.
constexpr int ConnectionReads = 4;

// Set by the child SDL forks to show its X11 box when that child's connection breaks; shared
// with this process, which would otherwise go on to try zenity on the dead display.
volatile sig_atomic_t* lostInBox = nullptr;

// Before SDL forks again after a box whose child lost the display.
void beforeFork() {
    if (lostInBox && *lostInBox != 0) {
        endForLostDisplay();
    }
}

bool onDriver(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, name) == 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib calls this when the connection breaks and ends the process if it returns.
int onBrokenXConnection(Display*) {
    endForLostDisplay();
}
#endif

} // namespace

void endForLostDisplay() {
    if (inBoxChild()) {
        if (lostInBox) {
            *lostInBox = 1;
        }
        _exit(1); // the program itself says so, before SDL tries another kind of box
    }
    endBoxHelper();
    const char* name = onDriver("wayland") ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* value = std::getenv(name);
    printError("emberlet: lost the connection to the display: %s=%s\n", name,
               value ? value : (onDriver("wayland") ? "wayland-0" : ""));
    _exit(1);
}

void watchDisplayConnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    void* page = mmap(nullptr, sizeof(sig_atomic_t), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        lostInBox = static_cast<volatile sig_atomic_t*>(page);
        pthread_atfork(beforeFork, nullptr, nullptr);
    }
    XSetIOErrorHandler(onBrokenXConnection);
#endif
}

void checkDisplayConnection() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // Reading the connection finds it closed: on X11 the I/O error handler above ends the run,
    // on Wayland SDL queues its quit event, which nothing else sends here. SDL's Wayland pump
    // reads nothing while events it read before wait to be dispatched, so a few pumps are
    // needed to reach the end of the connection; none of them waits.
    for (int pump = 0; pump < ConnectionReads; ++pump) {
        SDL_PumpEvents();
        if (onDriver("wayland") &&
            SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
            endForLostDisplay();
        }
    }
}
