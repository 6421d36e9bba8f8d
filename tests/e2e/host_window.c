/* A window for a screen saver's module to draw in, made the way a screen saver makes one: a
 * plain top-level window of the screen's default visual, black, mapped. Prints its id once it
 * is mapped, then stays until it is killed. Usage: host_window WIDTH HEIGHT */
#include <unistd.h>

#include "x_client.h"

int main(int argc, char** argv) {
    Display* display = openDisplayFor("host_window", argc, 2, "WIDTH HEIGHT");
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                        (unsigned)atoi(argv[1]), (unsigned)atoi(argv[2]), 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "host window");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    printf("0x%lx\n", (unsigned long)window);
    fflush(stdout);
    for (;;) {
        pause();
    }
}
