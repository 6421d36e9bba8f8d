/* Prints how many pixels of the pointer's current image can be seen (alpha above zero): 0 when
 * the window under the pointer hides it. Usage: cursor_pixels */
#include <X11/extensions/Xfixes.h>

#include "x_client.h"

int main(int argc, char** argv) {
    (void)argv;
    Display* display = openDisplayFor("cursor_pixels", argc, 0, "");
    int event, error;
    XFixesCursorImage* image =
        XFixesQueryExtension(display, &event, &error) ? XFixesGetCursorImage(display) : NULL;
    if (!image) {
        fprintf(stderr, "cursor_pixels: the display gives no pointer image\n");
        return 1;
    }
    unsigned long seen = 0;
    for (unsigned long i = 0; i < (unsigned long)image->width * image->height; ++i) {
        seen += (image->pixels[i] >> 24) != 0;
    }
    printf("%lu\n", seen);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
