// The X connection: a server that does not answer when the run starts ends it with a line, so
// does one that refuses the client, the screen DISPLAY names is the one SDL draws on, GLX's
// errors do not end the run, and a
// broken connection ends the run through Xlib's I/O error handler. SDL shows its X11 box
// in a child it forks; when that child loses the display, the program learns it through a
// page shared with the child and ends before SDL forks again for another kind of box.
#include <SDL.h>
#include <X11/Xlib.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/sdl/timed_call.h"
#include "platform/sdl/x11_display_connection.h"

namespace {

// Set by the child SDL forks to show its X11 box when that child's connection breaks; shared
// with this process, which would otherwise go on to try zenity on the dead display.
volatile sig_atomic_t* lostInBox = nullptr;
// What a lost connection does, given by watchX11Connection; it does not return.
void (*endRun)() = nullptr;

// Before SDL forks again after a box whose child lost the display.
void beforeFork() {
    if (lostInBox && *lostInBox != 0) {
        endRun();
    }
}

// Xlib calls this when the connection breaks and ends the process if it returns.
int onBrokenXConnection(Display*) {
    endRun();
    _exit(1); // (endRun does not return)
}

// What the trial connection found: whether DISPLAY names a screen other than the first, and
// the major opcode of GLX's requests (0 without GLX), the same on every connection.
std::atomic<bool> laterScreen{false};
std::atomic<int> glxOpcode{0};

// The server's reason for refusing the trial connection, in its words ("Invalid
// MIT-MAGIC-COOKIE-1 key"); "" when it took the connection or was not reached.
char refusal[256] = "";
// Standard error as it was, while the trial connection's writes are read back (-1: not held).
std::atomic<int> heldError{-1};

// Puts standard error back, once, whoever comes first: the trial, or the wait given up on it.
void giveBackStandardError() {
    const int held = heldError.exchange(-1);
    if (held >= 0) {
        dup2(held, STDERR_FILENO);
        close(held);
    }
}

// The first line the connection wrote, without its line end (the library writes a 0 after it).
void readRefusal(int from) {
    char text[sizeof refusal] = "";
    const ssize_t got = read(from, text, sizeof text - 1);
    if (got <= 0) {
        return;
    }
    text[got] = '\0';
    text[std::strcspn(text, "\r\n")] = '\0';
    std::memcpy(refusal, text, sizeof refusal);
}

// A connection opened and closed again: the server answered, or refused at once. A refusing
// server gives its reason, which the X library writes to standard error itself, once a
// connection; the trial's is read back here, for the program's own line.
void openTrialConnection() {
    int written[2] = {-1, -1};
    if (pipe2(written, O_CLOEXEC | O_NONBLOCK) == 0) {
        const int held = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (held >= 0) {
            heldError = held;
            dup2(written[1], STDERR_FILENO);
        }
    }
    Display* display = XOpenDisplay(nullptr);
    giveBackStandardError();
    if (written[0] >= 0) {
        if (!display) {
            readRefusal(written[0]);
        }
        close(written[0]);
        close(written[1]);
    }
    if (display) {
        laterScreen = DefaultScreen(display) != 0;
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(display, "GLX", &opcode, &event, &error)) {
            glxOpcode = opcode;
        }
        XCloseDisplay(display);
    }
}

XErrorHandler beforeGlx = nullptr;

// SDL catches the errors of the context it makes for the window, and fails to make it; those
// of the context it makes first, to read GLX's extensions as it loads libGL, nobody catches,
// and they arrive later, at any request. They change nothing: the window's own context fails
// the same way, and the program says so. Any other error goes on to the handler before.
int answerGlxError(Display* display, XErrorEvent* error) {
    if (glxOpcode != 0 && error->request_code == glxOpcode) {
        return 0;
    }
    return beforeGlx ? beforeGlx(display, error) : 0;
}

} // namespace

bool x11DisplayAnswers(int milliseconds) {
    const bool answered = returnsInTime(openTrialConnection, milliseconds);
    giveBackStandardError(); // a trial still waiting for its answer keeps none of it
    return answered;
}

const char* x11Refusal() {
    return refusal;
}

void drawOnNamedScreen() {
    // With XRandR, SDL's displays are the outputs of every screen of the X display, the first
    // screen's first unless the named one has a primary output, and a new window goes on the
    // first of them: on a server of two screens, `:0.1` would draw on screen 0, and a module
    // could not go into screen 1's windows. Without XRandR SDL has one display, the named
    // screen, at the size it has (no mode changes, which the program never asks for).
    if (laterScreen) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    }
}

void catchGlxErrors() {
    if (!beforeGlx) {
        beforeGlx = XSetErrorHandler(answerGlxError);
    }
}

void watchX11Connection(void (*lost)()) {
    endRun = lost;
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
