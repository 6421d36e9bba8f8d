/* Prints the X keyboard focus of the display: PointerRoot, None or the window's id.
 * Usage: input_focus */
#include "x_client.h"

int main(int argc, char** argv) {
    (void)argv;
    Display* display = openDisplayFor("input_focus", argc, 0, "");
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
