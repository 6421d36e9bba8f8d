/* Watches an X display for the start-up of programs: prints one line, with the wall-clock time
 * in seconds (as bash's EPOCHREALTIME), when a top-level window is mapped or unmapped and when
 * a drawing first leaves a pixel that is not black in it, so that a script can time a start-up
 * without probing it by screenshots. Each drawing reaches the probe as a DAMAGE event; the
 * window's background, painted at its mapping, is black. Runs until killed.
 * Usage: startup_probe
 * Lines: "map TIME WINDOW CLASS TITLE", "unmap TIME WINDOW", "drawn TIME WINDOW" */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <time.h>

/* True when some pixel of the window is not black. */
static int anythingDrawn(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return 0;
    }
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    int found = 0;
    for (int y = 0; y < image->height && !found; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) != 0) {
                found = 1;
                break;
            }
        }
    }
    XDestroyImage(image);
    return found;
}

/* A window can go while its events are still queued: errors about it are expected. */
static int ignoreError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup_probe: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "startup_probe: the display has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready %.6f\n", now());
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        const double at = now();
        if (event.type == MapNotify) {
            Window window = event.xmap.window;
            XClassHint hint = {NULL, NULL};
            char* title = NULL;
            XGetClassHint(display, window, &hint);
            XFetchName(display, window, &title);
            printf("map %.6f 0x%lx %s %s\n", at, window, hint.res_class ? hint.res_class : "-",
                   title ? title : "");
            if (hint.res_name) {
                XFree(hint.res_name);
            }
            if (hint.res_class) {
                XFree(hint.res_class);
            }
            if (title) {
                XFree(title);
            }
            XDamageCreate(display, window, XDamageReportNonEmpty);
        } else if (event.type == UnmapNotify) {
            printf("unmap %.6f 0x%lx\n", at, event.xunmap.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
            /* Cleared first, so that a drawing after this look is reported again. */
            XDamageSubtract(display, damage->damage, None, None);
            if (anythingDrawn(display, damage->drawable)) {
                printf("drawn %.6f 0x%lx\n", at, damage->drawable);
                XDamageDestroy(display, damage->damage);
            }
        }
        fflush(stdout);
    }
}
