/* A window for a screen saver's module to draw in, made the way a screen saver makes one: a
 * plain top-level window of the screen's default visual, black, mapped. Prints its id once it
 * is mapped, then stays until it is killed, listening to none of its own events, so that what
 * others listen to shows in `xwininfo -events`. KIND makes an id that cannot hold the module's
 * window instead: an InputOnly window, a pixmap, a GC, or a window on the display's second
 * screen. Usage: host_window WIDTH HEIGHT [window|input-only|pixmap|gc|other-screen] */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT [window|input-only|pixmap|gc|other-screen]\n",
                argv[0]);
        return 2;
    }
    const char* kind = argc == 4 ? argv[3] : "window";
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
            window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                   0, InputOnly, CopyFromParent, 0, &none);
        } else {
            window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                         height, 0, BlackPixel(display, screen),
                                         BlackPixel(display, screen));
        }
        XStoreName(display, window, "host window");
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XNextEvent(display, &event);
        } while (event.type != MapNotify);
        XSelectInput(display, window, NoEventMask);
        id = window;
    }
    XSync(display, False);
    printf("0x%lx\n", id);
    fflush(stdout);
    for (;;) {
        pause();
    }
}
