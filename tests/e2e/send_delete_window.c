/* Sends a window the close request a window manager sends when its close box is pressed:
 * a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Usage: send_delete_window ID */
#include "x_client.h"

int main(int argc, char** argv) {
    Display* display = openDisplayFor("send_delete_window", argc, 1, "WINDOW-ID");
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
