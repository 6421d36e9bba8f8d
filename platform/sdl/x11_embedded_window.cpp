// Windows drawn inside another program's window, as a screen saver gives its modules one, or
// inside the root window: the X window a parent handle names, the child window kept filling
// it, out of sight while the parent or one of its ancestors is unmapped, and closed when the
// parent goes, at whatever moment. The layer watches the parent on an X connection of its own;
// SDL's connection draws. The child takes no input: clicks, key presses and pointer motion go
// to the window under it, as if it were not there.

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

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

// The window the run was given to draw in, as it was when the run looked at it first: a window
// that goes after that has gone away, one not there then never was.
struct GivenWindow {
    Window id;
    int width, height;
    bool seen;
};
GivenWindow given = {};

// True for a window that a child of SDL's drawing can go into: one that shows pixels (not
// InputOnly) on the screen SDL draws on.
bool canHoldChild(Display* display, const XWindowAttributes& attributes) {
    return attributes.c_class == InputOutput && attributes.root == DefaultRootWindow(display);
}

// True when `window` is the given window and was there when the run first looked: if it is not
// there now, it has gone away.
bool seenAtStart(Window window) {
    return given.seen && window == given.id;
}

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

// The member of XEvent that holds a notice of type Notice (named here once: clang-format 14 and
// 19 space a member pointer's `::*` differently).
template <typename Notice> using NoticeMember = Notice XEvent::*;

// Puts a map or unmap notice of `child` on SDL's queue. SDL waits for that notice after mapping
// or unmapping a window, and none comes from the server once the parent has taken the child
// with it.
template <typename Notice>
void putBackNotice(Display* display, Window child, int type, NoticeMember<Notice> member) {
    XEvent event = {};
    Notice& notice = event.*member;
    notice.type = type;
    notice.display = display;
    notice.event = child;
    notice.window = child;
    XPutBackEvent(display, &event);
}

// Gives the child an empty input shape: the pointer is never in it, so every click and motion,
// and every key press that follows the pointer, goes to the window under it (the parent, or on
// the root the desktop's windows and the root itself). SDL selects the pointer, the keys and
// XInput 2's touches on its window; unlike undoing those selections, the shape holds for all
// of them, and the pointer's cursor stays the parent's. Without SHAPE 1.1 (input shapes) the
// child takes its input as any window does.
void passInputThrough(Display* display, Window child) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (XShapeQueryExtension(display, &event, &error) &&
        XShapeQueryVersion(display, &major, &minor) && (major > 1 || minor >= 1)) {
        XShapeCombineRectangles(display, child, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
}

} // namespace

void catchEmbeddedWindowErrors() {
    if (!outerHandler) {
        outerHandler = XSetErrorHandler(windowGoneOnError);
    }
}

void watchGivenWindow(unsigned long id) {
    Display* display = watch();
    XWindowAttributes attributes;
    if (!display || !windowAttributes(display, id, attributes) ||
        !canHoldChild(display, attributes)) {
        return;
    }
    // From now on the window's end reaches this connection.
    if (withoutXError(display, [&](Display* d) { XSelectInput(d, id, StructureNotifyMask); })) {
        given = GivenWindow{id, attributes.width, attributes.height, true};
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
    if (id == 0 || !watch()) {
        return false;
    }
    if (windowAttributes(watch(), id, attributes)) {
        width = attributes.width;
        height = attributes.height;
        return canHoldChild(watch(), attributes);
    }
    if (seenAtStart(id)) {
        width = given.width; // the child made for it closes unseen (showChildWindow)
        height = given.height;
        return true;
    }
    return false;
}

void destroyChildSdlWindow(PlatformWindow* window) {
    Display* sdlDisplay = nullptr;
    Window child = xWindowOf(window->sdlWindow, &sdlDisplay);
    if (child != None) {
        // SDL hides a window before it destroys it, and then waits for the window's unmap.
        // The child may already have gone with its parent, and then no unmap would ever come.
        putBackNotice(sdlDisplay, child, UnmapNotify, &XEvent::xunmap);
    }
    SDL_DestroyWindow(window->sdlWindow);
    if (sdlDisplay) {
        // The errors of a child that has gone arrive now, while SDL's handler still passes
        // them on to windowGoneOnError.
        XSync(sdlDisplay, False);
    }
}

namespace {

// Puts a child window's SDL window inside its parent; false when the parent has gone or cannot
// hold it.
bool embedInParent(PlatformWindow* window) {
    Display* sdlDisplay = nullptr;
    Window child = xWindowOf(window->sdlWindow, &sdlDisplay);
    Display* display = watch();
    if (child == None || !display) {
        return false;
    }
    // Known before the first request about it, for the errors that come late.
    if (embeddedCount < MaxWindows) {
        embedded[embeddedCount++] =
            Embedded{child, window->parentIsRoot ? None : Window(window->parentId), window};
    }
    XSync(sdlDisplay, False); // the child exists at the server before this connection moves it
    XWindowAttributes parent;
    const bool there = windowAttributes(display, window->parentId, parent);
    if (there && !canHoldChild(display, parent)) {
        return false;
    }
    // The parent can go at any moment, between the look above and the move too.
    const bool placed = there && withoutXError(display, [&](Display* d) {
                            if (window->parentIsRoot) {
                                // On the root the window is the desktop's background: no
                                // window manager takes it.
                                XSetWindowAttributes unmanaged = {};
                                unmanaged.override_redirect = True;
                                XChangeWindowAttributes(d, child, CWOverrideRedirect, &unmanaged);
                            }
                            passInputThrough(d, child);
                            XReparentWindow(d, child, window->parentId, window->x, window->y);
                            XSelectInput(d, window->parentId, StructureNotifyMask);
                        });
    return placed;
}

// Notes whether the child can be seen (not while its parent or an ancestor of the parent is
// unmapped), and hears from now on of every ancestor's map, unmap and move, which change that.
void followSight(PlatformWindow* window) {
    Display* display = watchDisplay;
    const Window child = xWindowOf(window->sdlWindow);
    if (!display || child == None || window->parentGone) {
        return;
    }
    Window at = window->parentId;
    while (!window->parentIsRoot && at != None) {
        Window root = None, up = None;
        Window* children = nullptr;
        unsigned int count = 0;
        Status read = 0;
        const bool clean = withoutXError(display, [&](Display* d) {
            read = XQueryTree(d, at, &root, &up, &children, &count);
            if (read && up != None && at != window->parentId) {
                XSelectInput(d, at, StructureNotifyMask);
            }
        });
        if (children) {
            XFree(children);
        }
        if (!clean || !read || up == root) {
            break;
        }
        at = up;
    }
    XWindowAttributes attributes;
    const bool unviewable =
        windowAttributes(display, child, attributes) && attributes.map_state == IsUnviewable;
    if (window->unviewable && !unviewable) {
        window->needsPaint = true; // in sight again: drawn at once
    }
    window->unviewable = unviewable;
}

// Where no window manager runs, SDL gives the window it shows the keyboard focus; a child
// takes no keys, so the focus goes back to where it was (the host, the pointer's window), or to
// the pointer's window when that has gone.
void giveFocusBack(Window child, Window focus, int revert) {
    Display* display = watchDisplay;
    Window now = None;
    int nowRevert = 0;
    if (!display || child == None) {
        return;
    }
    XGetInputFocus(display, &now, &nowRevert);
    if (now != child) {
        return;
    }
    if (!withoutXError(display,
                       [&](Display* d) { XSetInputFocus(d, focus, revert, CurrentTime); })) {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XFlush(display);
    }
}

} // namespace

void showChildWindow(PlatformWindow* window) {
    if (window->parentGone) {
        return;
    }
    if (!embedInParent(window)) {
        // Gone with its parent, or never able to go into it: it closes without being seen.
        window->parentGone = true;
        window->unviewable = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    Display* sdlDisplay = nullptr;
    const Window child = xWindowOf(window->sdlWindow, &sdlDisplay);
    Window focus = PointerRoot;
    int revert = RevertToPointerRoot;
    if (child != None) {
        // SDL maps the window and then waits for its MapNotify, which never comes once the
        // parent has taken the child with it.
        putBackNotice(sdlDisplay, child, MapNotify, &XEvent::xmap);
        XGetInputFocus(sdlDisplay, &focus, &revert);
    }
    SDL_ShowWindow(window->sdlWindow);
    if (window->parentIsRoot && watch()) {
        // SDL maps the window raised; on the root it belongs below every other window.
        XLowerWindow(watch(), child);
        XFlush(watch());
    }
    if (sdlDisplay) {
        XSync(sdlDisplay, False); // mapped at the server before its state is read
    }
    giveFocusBack(child, focus, revert);
    followSight(window);
}

int embeddingConnections(int fds[2]) {
    if (!watchDisplay) {
        return 0;
    }
    for (PlatformWindow& window : windowTable) {
        Display* sdlDisplay = nullptr;
        if (window.used && window.parentId != 0 && xWindowOf(window.sdlWindow, &sdlDisplay)) {
            fds[0] = ConnectionNumber(sdlDisplay);
            fds[1] = ConnectionNumber(watchDisplay);
            return 2;
        }
    }
    return 0;
}

void followParents() {
    Display* display = watchDisplay;
    bool sightChanged = false;
    // Reading the sight of a child can queue further news: it is taken before the wait.
    while (display && (XPending(display) > 0 || sightChanged)) {
        if (sightChanged && XQLength(display) == 0) {
            sightChanged = false;
            for (PlatformWindow& window : windowTable) {
                if (window.used && window.parentId != 0 && window.visible) {
                    followSight(&window);
                }
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        sightChanged = sightChanged || event.type == MapNotify || event.type == UnmapNotify ||
                       event.type == ReparentNotify;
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
