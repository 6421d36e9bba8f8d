// Windows drawn inside another program's window, as a screen saver gives its modules one, or
// inside the root window: the X window a parent handle names, the child window kept filling
// it, and the child closed when the parent goes. The layer watches the parent on an X
// connection of its own; SDL's connection draws.

#include <X11/Xlib.h>

#include "platform/sdl/x11_embedded_window.h"
#include "platform/sdl/x11_window_manager.h"

namespace {

// The desktop window's handle: it names no window of the layer's table.
PlatformWindow desktopWindow;

} // namespace

HWND GetDesktopWindow() {
    return &desktopWindow;
}

namespace {

Display* watchDisplay = nullptr; // opened on first use, kept for the run

Display* watch() {
    if (!watchDisplay) {
        watchDisplay = XOpenDisplay(nullptr);
    }
    return watchDisplay;
}

// Every child window embedded in this run, with its parent (None for the root, which never
// goes), kept after the child has gone: an X error about one of them can arrive after the
// window's own end.
struct Embedded {
    Window child, parent;
    PlatformWindow* window;
};
Embedded embedded[MaxWindows];
int embeddedCount = 0;
XErrorHandler outerHandler = nullptr;

// A screen saver destroys the window it gave as soon as it has told its module to end, which
// takes the child with it, so requests about the child can fail while the run is still ending.
// An error about a window that no longer exists closes the child; no error about the child or
// its parent ends the process before its clean end (SDL's focus request, for one, fails while
// the parent is not shown). Some come late: SDL wakes its own event wait by sending an event to
// its window on a second connection, and when the window has gone by then, that error is only
// read as SDL closes that connection at its quit. Any other error goes to the handler that was
// there before.
int windowGoneOnError(Display* display, XErrorEvent* error) {
    for (int i = 0; i < embeddedCount; ++i) {
        const Embedded& one = embedded[i];
        if (error->resourceid != one.child &&
            (one.parent == None || error->resourceid != one.parent)) {
            continue;
        }
        const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
        if (gone && one.window->used && one.window->parentId != 0) {
            PostMessageA(one.window, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    return outerHandler ? outerHandler(display, error) : 0;
}

// The X window of an SDL window (None for none), and in `display` SDL's connection.
Window xWindowOf(SDL_Window* window, Display** display = nullptr) {
    Display* connection = nullptr;
    Window xwindow = None;
    if (!x11WindowOf(window, connection, xwindow)) {
        return None;
    }
    if (display) {
        *display = connection;
    }
    return xwindow;
}

} // namespace

void catchEmbeddedWindowErrors() {
    if (!outerHandler) {
        outerHandler = XSetErrorHandler(windowGoneOnError);
    }
}

unsigned long parentWindowId(HWND parent) {
    if (parent == &desktopWindow) {
        Display* display = watch();
        return display ? DefaultRootWindow(display) : 0;
    }
    for (const PlatformWindow& slot : windowTable) {
        if (&slot == parent) {
            return 0; // the layer's own windows (even destroyed ones) are no parents of others
        }
    }
    if (!parent) {
        return 0;
    }
    // Another program's window: its handle is its X window id.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent));
}

bool parentWindowSize(HWND parent, int& width, int& height) {
    unsigned long id = parentWindowId(parent);
    XWindowAttributes attributes;
    if (id == 0 || !watch() || !windowAttributes(watch(), id, attributes)) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool embedInParent(PlatformWindow* window) {
    Display* sdlDisplay = nullptr;
    Window child = xWindowOf(window->sdlWindow, &sdlDisplay);
    XWindowAttributes parent;
    if (child == None || !watch() || !windowAttributes(watch(), window->parentId, parent)) {
        return false;
    }
    XSync(sdlDisplay, False); // the child exists at the server before this connection moves it
    if (window->parentIsRoot) {
        // On the root the window is the desktop's background: no window manager takes it.
        XSetWindowAttributes unmanaged = {};
        unmanaged.override_redirect = True;
        XChangeWindowAttributes(watch(), child, CWOverrideRedirect, &unmanaged);
    }
    XReparentWindow(watch(), child, window->parentId, window->x, window->y);
    XSelectInput(watch(), window->parentId, StructureNotifyMask);
    XSync(watch(), False);
    if (embeddedCount < MaxWindows) {
        embedded[embeddedCount++] =
            Embedded{child, window->parentIsRoot ? None : Window(window->parentId), window};
    }
    return true;
}

void destroyChildSdlWindow(PlatformWindow* window) {
    Display* sdlDisplay = nullptr;
    Window child = xWindowOf(window->sdlWindow, &sdlDisplay);
    if (child != None) {
        // SDL hides a window before it destroys it, and then waits for the window's unmap.
        // The child may already have gone with its parent, and then no unmap would ever come:
        // one is put on SDL's queue for the wait to find.
        XEvent unmapped = {};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = sdlDisplay;
        unmapped.xunmap.event = child;
        unmapped.xunmap.window = child;
        XPutBackEvent(sdlDisplay, &unmapped);
    }
    SDL_DestroyWindow(window->sdlWindow);
    if (sdlDisplay) {
        // The errors of a child that has gone arrive now, while SDL's handler still passes
        // them on to windowGoneOnError.
        XSync(sdlDisplay, False);
    }
}

void showChildWindow(PlatformWindow* window) {
    SDL_ShowWindow(window->sdlWindow);
    if (window->parentIsRoot && watch()) {
        // SDL maps the window raised; on the root it belongs below every other window.
        XLowerWindow(watch(), xWindowOf(window->sdlWindow));
        XFlush(watch());
    }
}

void followParents() {
    Display* display = watchDisplay;
    while (display && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        for (PlatformWindow& window : windowTable) {
            if (!window.used || window.parentId == 0) {
                continue;
            }
            if (event.type == ConfigureNotify && event.xconfigure.window == window.parentId) {
                // SDL learns the new size from the child's own ConfigureNotify: WM_SIZE follows.
                XResizeWindow(display, xWindowOf(window.sdlWindow),
                              unsigned(event.xconfigure.width), unsigned(event.xconfigure.height));
                XFlush(display);
            } else if (event.type == DestroyNotify &&
                       event.xdestroywindow.window == window.parentId) {
                PostMessageA(&window, WM_CLOSE, 0, 0); // the child went with its parent
            }
        }
    }
}
