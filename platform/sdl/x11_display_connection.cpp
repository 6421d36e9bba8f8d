// The X connection: a server that does not answer when the run starts ends it with a line,
// and a broken connection ends the run through Xlib's I/O error handler. SDL shows its X11 box
// in a child it forks; when that child loses the display, the program learns it through a
// page shared with the child and ends before SDL forks again for another kind of box.
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include "platform/sdl/display_connection.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/x11_display_connection.h"

namespace {

// Set by the child SDL forks to show its X11 box when that child's connection breaks; shared
// with this process, which would otherwise go on to try zenity on the dead display.
volatile sig_atomic_t* lostInBox = nullptr;

// Before SDL forks again after a box whose child lost the display.
void beforeFork() {
    if (lostInBox && *lostInBox != 0) {
        endForLostDisplay();
    }
}

// Xlib calls this when the connection breaks and ends the process if it returns.
int onBrokenXConnection(Display*) {
    endForLostDisplay();
}

// Written to by the trial connection's thread once XOpenDisplay has returned.
int trialDone[2] = {-1, -1};

void* openTrialConnection(void*) {
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
    }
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

bool x11DisplayAnswers(int milliseconds) {
    if (pipe2(trialDone, O_CLOEXEC) != 0) {
        return true; // no way to wait for it: SDL's own connection is the trial
    }
    // The thread takes no end signal: they reach the wait below.
    sigset_t previous;
    blockEndSignals(true, &previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, openTrialConnection, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    blockEndSignals(false, &previous);
    if (!started) {
        close(trialDone[0]);
        close(trialDone[1]);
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
            return false; // the thread stays in Xlib's wait until the process ends
        }
        if (errno == EINTR) {
            endBySignalNow();
        }
    }
}

void watchX11Connection() {
    void* page = mmap(nullptr, sizeof(sig_atomic_t), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        lostInBox = static_cast<volatile sig_atomic_t*>(page);
        pthread_atfork(beforeFork, nullptr, nullptr);
    }
    XSetIOErrorHandler(onBrokenXConnection);
}

void noteDisplayLostInBox() {
    if (lostInBox) {
        *lostInBox = 1;
    }
}
