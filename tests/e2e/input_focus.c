/* Prints the X keyboard focus of the display: PointerRoot, None or the window's id.
 * Usage: input_focus */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "input_focus: cannot open the display\n");
        return 1;
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == PointerRoot) {
        printf("PointerRoot\n");
    } else if (focus == None) {
        printf("None\n");
    } else {
        printf("0x%lx\n", (unsigned long)focus);
    }
    XCloseDisplay(display);
    return 0;
}
