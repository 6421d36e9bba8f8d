/* A window for a screen saver's module to draw in, made the way a screen saver makes one: a
 * plain top-level window of the screen's default visual, black, mapped. Prints its id once it
 * is mapped, then stays until it is killed, listening to none of its own events, so that what
 * others listen to shows in `xwininfo -events`. KIND makes an id that cannot hold the module's
 * window instead: an InputOnly window, a pixmap, a GC, or a window on the display's second
 * screen. With DESTROY_AFTER, the window is destroyed that many seconds after SIGUSR1, and a
 * second line says whether another client had looked at it by then: "seen" when one listened
 * to its structure, "unseen" when none did (read and destroyed with the server grabbed, so
 * that nobody looks in between). KIND desktop is a desktop's background window, as a desktop
 * that shows a module as its wallpaper makes one (_NET_WM_WINDOW_TYPE_DESKTOP): it takes
 * button presses, key presses and pointer motion itself and prints a line for each as it comes,
 * "button N", "key KEYCODE" or "motion X Y".
 * Usage: host_window WIDTH HEIGHT [window|input-only|pixmap|gc|other-screen|desktop
 *                                  [DESTROY_AFTER]] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t started = 0;

static void onStart(int signal) {
    (void)signal;
    started = 1;
}

/* Prints the input that reaches the desktop's window, one line an event, until it is killed. */
static void printInput(Display* display) {
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonPress) {
            printf("button %u\n", event.xbutton.button);
        } else if (event.type == KeyPress) {
            printf("key %u\n", event.xkey.keycode);
        } else if (event.type == MotionNotify) {
            printf("motion %d %d\n", event.xmotion.x, event.xmotion.y);
        }
        fflush(stdout);
    }
}

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        fprintf(stderr,
                "usage: %s WIDTH HEIGHT [window|input-only|pixmap|gc|other-screen|desktop "
                "[DESTROY_AFTER]]\n",
                argv[0]);
        return 2;
    }
    const char* kind = argc >= 4 ? argv[3] : "window";
    const double destroyAfter = argc == 5 ? atof(argv[4]) : -1;
    if (destroyAfter >= 0) {
        signal(SIGUSR1, onStart);
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "host_window: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    unsigned width = (unsigned)atoi(argv[1]), height = (unsigned)atoi(argv[2]);
    unsigned long id = 0;
    if (strcmp(kind, "pixmap") == 0) {
        id = XCreatePixmap(display, RootWindow(display, screen), width, height,
                           (unsigned)DefaultDepth(display, screen));
    } else if (strcmp(kind, "gc") == 0) {
        id = XGContextFromGC(XCreateGC(display, RootWindow(display, screen), 0, NULL));
    } else {
        Window window;
        if (strcmp(kind, "other-screen") == 0) {
            if (ScreenCount(display) < 2) {
                fprintf(stderr, "host_window: the display has one screen\n");
                return 1;
            }
            screen = 1;
        }
        if (strcmp(kind, "input-only") == 0) {
            XSetWindowAttributes none = {0};
            window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0,
                                   InputOnly, CopyFromParent, 0, &none);
        } else {
            window =
                XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                    BlackPixel(display, screen), BlackPixel(display, screen));
        }
        XStoreName(display, window, "host window");
        const int desktop = strcmp(kind, "desktop") == 0;
        if (desktop) {
            Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                            XA_ATOM, 32, PropModeReplace, (unsigned char*)&type, 1);
        }
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XNextEvent(display, &event);
        } while (event.type != MapNotify);
        XSelectInput(display, window,
                     desktop ? ButtonPressMask | KeyPressMask | PointerMotionMask : NoEventMask);
        id = window;
    }
    XSync(display, False);
    printf("0x%lx\n", id);
    fflush(stdout);
    if (strcmp(kind, "desktop") == 0) {
        printInput(display);
    }
    if (destroyAfter < 0) {
        for (;;) {
            pause();
        }
    }
    while (!started) {
        pause();
    }
    struct timespec delay = {(time_t)destroyAfter,
                             (long)((destroyAfter - (double)(time_t)destroyAfter) * 1e9)};
    while (nanosleep(&delay, &delay) != 0) {
    }
    XGrabServer(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, (Window)id, &attributes);
    XDestroyWindow(display, (Window)id);
    XUngrabServer(display);
    XSync(display, False);
    printf("%s\n", (attributes.all_event_masks & StructureNotifyMask) ? "seen" : "unseen");
    return 0;
}
