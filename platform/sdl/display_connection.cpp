// A display connection's first answer is waited for at most so long, on a thread of its own.
// A connection that dies ends the run: one line on standard error that names the display, the
// box's helper ended, exit status 1. Nothing more is asked of the dead connection, where SDL,
// libdecor and Xlib could otherwise wait or spin for ever.
#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "platform/additions.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_background.h"
#include "platform/sdl/x11_display_connection.h"

namespace {

// How many times the connection is read to find out whether it is still open.
constexpr int ConnectionReads = 4;

// The call on trial, and the pipe its thread writes to once it has returned.
void (*trialCall)() = nullptr;
int trialDone[2] = {-1, -1};

void* runTrial(void*) {
    trialCall();
    const char done = 1;
    while (write(trialDone[1], &done, 1) < 0 && errno == EINTR) {
    }
    return nullptr;
}

long long nowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

} // namespace

void endForLostDisplay() {
    if (inBoxChild()) {
        noteDisplayLostInBox();
        _exit(1); // the program itself says so, before SDL tries another kind of box
    }
    endBoxHelper();
    const bool wayland = videoDriverIs("wayland") || backgroundOpen();
    const char* name = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* value = std::getenv(name);
    printError("emberlet: lost the connection to the display: %s=%s\n", name,
               value ? value : (wayland ? "wayland-0" : ""));
    _exit(1);
}

bool returnsInTime(void (*call)(), int milliseconds) {
    if (pipe2(trialDone, O_CLOEXEC) != 0) {
        call(); // no way to wait for it: it runs unbounded, as it always did
        return true;
    }
    trialCall = call;
    // The thread takes no end signal: they reach the wait below.
    sigset_t previous;
    blockEndSignals(true, &previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, runTrial, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    blockEndSignals(false, &previous);
    if (!started) {
        close(trialDone[0]);
        close(trialDone[1]);
        call();
        return true;
    }
    const long long deadline = nowMs() + milliseconds;
    for (;;) {
        const long long left = deadline - nowMs();
        pollfd done = {trialDone[0], POLLIN, 0};
        const int ready = left > 0 ? poll(&done, 1, int(left)) : 0;
        if (ready > 0) {
            close(trialDone[0]);
            close(trialDone[1]);
            return true;
        }
        if (ready == 0) {
            return false; // the thread stays in its wait until the process ends
        }
        if (errno == EINTR) {
            endBySignalNow();
        }
    }
}

void checkDisplayConnection() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // Reading the connection finds it closed: on X11 the I/O error handler ends the run
    // (x11_display_connection.cpp), on Wayland SDL queues its quit event, which nothing else
    // sends here. SDL's Wayland pump reads nothing while events it read before wait to be
    // dispatched, so a few pumps are needed to reach the end of the connection; none of them
    // waits.
    for (int pump = 0; pump < ConnectionReads; ++pump) {
        SDL_PumpEvents();
        if (videoDriverIs("wayland") &&
            SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
            endForLostDisplay();
        }
    }
}
