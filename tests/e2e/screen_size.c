/* Changes the size of the display's screen through RANDR, as `xrandr -s WIDTHxHEIGHT` does: the
 * first output's CRTC is given a mode of that size (made when the server has none), the screen
 * the new size. The size may be at most the one the server started with (Xvfb's limit).
 * Usage: screen_size WIDTHxHEIGHT */
#include <X11/extensions/Xrandr.h>
#include <string.h>

#include "x_client.h"

int main(int argc, char** argv) {
    Display* display = openDisplayFor("screen_size", argc, 1, "WIDTHxHEIGHT");
    unsigned width = 0, height = 0;
    if (sscanf(argv[1], "%ux%u", &width, &height) != 2 || width == 0 || height == 0) {
        fprintf(stderr, "usage: screen_size WIDTHxHEIGHT\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources || resources->noutput < 1 || resources->ncrtc < 1) {
        fprintf(stderr, "screen_size: the server has no RANDR output\n");
        return 1;
    }
    RROutput output = resources->outputs[0];
    const RRCrtc crtc = resources->crtcs[0];
    RRMode mode = None;
    for (int i = 0; i < resources->nmode; ++i) {
        if (resources->modes[i].width == width && resources->modes[i].height == height) {
            mode = resources->modes[i].id;
        }
    }
    if (mode == None) {
        char name[32];
        snprintf(name, sizeof name, "%ux%u", width, height);
        XRRModeInfo* info = XRRAllocModeInfo(name, (int)strlen(name));
        info->width = width;
        info->height = height;
        info->hTotal = width;
        info->vTotal = height;
        info->dotClock = 60UL * width * height;
        mode = XRRCreateMode(display, root, info);
        XRRFreeModeInfo(info);
        XRRAddOutputMode(display, output, mode);
    }
    XGrabServer(display);
    XRRSetCrtcConfig(display, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0, NULL, 0);
    XRRSetScreenSize(display, root, (int)width, (int)height, (int)(width * 254 / 960),
                     (int)(height * 254 / 960));
    const Status set = XRRSetCrtcConfig(display, resources, crtc, CurrentTime, 0, 0, mode,
                                        RR_Rotate_0, &output, 1);
    XUngrabServer(display);
    XSync(display, False);
    XRRFreeScreenResources(resources);
    if (set != RRSetConfigSuccess) {
        fprintf(stderr, "screen_size: the server refused %ux%u\n", width, height);
        return 1;
    }
    return 0;
}
