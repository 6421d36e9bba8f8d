// The desktop's background on Wayland, on a connection and an EGL display of the home's own
// beside SDL, which draws nothing in this mode (SDL 2 cannot give its own window the layer
// shell's role). Each output gets a surface on the layer shell's background layer, anchored on
// every edge with the output's size, no input region and no keyboard, and its own EGL surface;
// one context draws on all of them. An output is drawn on only once the compositor has shown
// its last frame (its frame callback has come), with swap interval 0, so no swap waits for a
// frame to be shown, and an output the compositor does not show (sway's, under a fullscreen
// window) takes no frames at all: with none to draw on, the window is out of sight and the
// message loop sleeps.
//
// Pacing: each of the message loop's frames (InvalidateRect, at the frame rate) makes every
// output whose last frame has been shown due; the window's paints then go to the due outputs
// one after the other, each paint with its own clock reading and its output's size (WM_SIZE),
// so that every output shows the fire at the rate, at its own size and scale.
#include "platform/sdl/wayland_background.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <poll.h>

#include "platform/additions.h"
#include "platform/sdl/gl_context.h"
#include "platform/sdl/timed_call.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

// What a broken connection does, given by openBackground; it does not return.
void (*endRun)() = nullptr;

constexpr int MaxOutputs = 16;
// The versions bound, at most: the newest the home knows of each (what it uses, but the buffer
// scale and the output's scale and release, is in version 1).
constexpr uint32_t CompositorVersion = 4; // 3 brings buffer scales
constexpr uint32_t LayerShellVersion = 4;
constexpr uint32_t OutputVersion = 3; // 2 brings the scale, 3 the release

struct Output {
    bool used;
    uint32_t name; // the compositor's name of the output's global
    wl_output* output;
    uint32_t version;
    int scale;                 // the output's (whole) scale
    int modeWidth, modeHeight; // its current mode, in pixels
    bool gone;                 // it went away, or the compositor closed its surface
    wl_surface* surface;       // the background on it, with its layer surface
    zwlr_layer_surface_v1* layer;
    int width, height;        // the surface's size in the output's units, 0 until configured
    wl_egl_window* eglWindow; // its buffers, at this size in pixels and this scale
    int pixelWidth, pixelHeight, bufferScale;
    EGLSurface eglSurface;
    bool intervalSet;   // swap interval 0 set on the surface
    wl_callback* frame; // the callback of the last frame drawn, until it comes
    bool due;           // to be drawn in this round
};

wl_display* display = nullptr;
wl_registry* registry = nullptr;
wl_compositor* compositor = nullptr;
uint32_t compositorVersion = 0;
zwlr_layer_shell_v1* layerShell = nullptr;
uint32_t layerShellVersion = 0;
Output outputs[MaxOutputs];

PlatformWindow* backgroundWindow = nullptr; // the window the surfaces are made for
bool closeAsked = false;

EGLDisplay egl = EGL_NO_DISPLAY;
EGLConfig eglConfig = nullptr;
EGLContext current = EGL_NO_CONTEXT; // the context the program made current
int drawnOn = -1;                    // the output whose surface it is current on

int scaleOf(const Output& o) {
    return compositorVersion >= 3 ? std::max(1, o.scale) : 1;
}

// ---- The compositor's events

void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}

void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        auto* o = static_cast<Output*>(data);
        o->modeWidth = width;
        o->modeHeight = height;
    }
}

void outputDone(void*, wl_output*) {}

void outputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = factor;
}

void outputName(void*, wl_output*, const char*) {}

void outputDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener = {outputGeometry, outputMode, outputDone,
                                           outputScale,    outputName, outputDescription};

void surfaceConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                      uint32_t height) {
    auto* o = static_cast<Output*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    o->width = int(std::min<uint32_t>(width, 0x7FFF));
    o->height = int(std::min<uint32_t>(height, 0x7FFF));
}

void surfaceClosed(void* data, zwlr_layer_surface_v1*) {
    static_cast<Output*>(data)->gone = true;
}

const zwlr_layer_surface_v1_listener layerListener = {surfaceConfigure, surfaceClosed};

void frameShown(void* data, wl_callback* callback, uint32_t) {
    auto* o = static_cast<Output*>(data);
    wl_callback_destroy(callback);
    o->frame = nullptr;
}

const wl_callback_listener frameListener = {frameShown};

void addOutput(uint32_t name, uint32_t version) {
    for (Output& o : outputs) {
        if (!o.used) {
            o = Output{};
            o.used = true;
            o.name = name;
            o.scale = 1;
            o.version = std::min(version, OutputVersion);
            o.output = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, o.version));
            wl_output_add_listener(o.output, &outputListener, &o);
            return;
        }
    }
}

void globalAdded(void*, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !compositor) {
        compositorVersion = std::min(version, CompositorVersion);
        compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, compositorVersion));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !layerShell) {
        layerShellVersion = std::min(version, LayerShellVersion);
        layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, layerShellVersion));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        addOutput(name, version);
    }
}

void globalRemoved(void*, wl_registry*, uint32_t name) {
    for (Output& o : outputs) {
        if (o.used && o.name == name) {
            o.gone = true;
        }
    }
}

const wl_registry_listener registryListener = {globalAdded, globalRemoved};

// ---- Surfaces

// The context current on output `index`'s surface (on none for -1), with swap interval 0 there.
void drawOn(int index) {
    drawnOn = index;
    if (current == EGL_NO_CONTEXT) {
        return;
    }
    Output* o = index >= 0 ? &outputs[index] : nullptr;
    EGLSurface surface = o ? o->eglSurface : EGL_NO_SURFACE;
    eglMakeCurrent(egl, surface, surface, current);
    if (o && !o->intervalSet) {
        eglSwapInterval(egl, 0); // the frame callbacks pace the frames: a swap never waits
        o->intervalSet = true;
    }
}

// The layer surface on the output's background layer: the whole output (anchored on every
// edge, size 0 by 0), under the panels too (exclusive zone -1), no input region, so that the
// pointer's clicks go where they would without it, and no keyboard.
void makeSurface(Output& o) {
    o.surface = wl_compositor_create_surface(compositor);
    wl_region* nothing = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(o.surface, nothing);
    wl_region_destroy(nothing);
    o.layer = zwlr_layer_shell_v1_get_layer_surface(
        layerShell, o.surface, o.output, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "emberlet");
    zwlr_layer_surface_v1_set_anchor(
        o.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                     ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(o.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(o.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        o.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_add_listener(o.layer, &layerListener, &o);
    wl_surface_commit(o.surface); // no buffer: the compositor answers with the size
}

// The buffers at the surface's size in the output's pixels, and the surface's scale to match;
// both take effect with the next frame.
void fitBuffers(Output& o) {
    const int scale = scaleOf(o);
    const int width = o.width * scale, height = o.height * scale;
    if (width != o.pixelWidth || height != o.pixelHeight) {
        wl_egl_window_resize(o.eglWindow, width, height, 0, 0);
        o.pixelWidth = width;
        o.pixelHeight = height;
    }
    if (scale != o.bufferScale) {
        wl_surface_set_buffer_scale(o.surface, scale);
        o.bufferScale = scale;
    }
}

// The EGL surface of a surface the compositor has given its size.
void makeEglSurface(Output& o) {
    o.eglWindow = wl_egl_window_create(o.surface, o.width, o.height);
    o.pixelWidth = o.width;
    o.pixelHeight = o.height;
    o.bufferScale = 1;
    fitBuffers(o);
    o.eglSurface = eglCreatePlatformWindowSurface(egl, eglConfig, o.eglWindow, nullptr);
    if (o.eglSurface == EGL_NO_SURFACE) {
        printError("emberlet: cannot draw on an output: EGL error 0x%x\n", unsigned(eglGetError()));
    }
}

// Takes the output's surface away, and the context off it.
void dropSurface(Output& o) {
    if (drawnOn >= 0 && &outputs[drawnOn] == &o) {
        drawOn(-1);
    }
    if (o.eglSurface != EGL_NO_SURFACE && o.eglSurface != nullptr) {
        eglDestroySurface(egl, o.eglSurface);
    }
    if (o.eglWindow) {
        wl_egl_window_destroy(o.eglWindow);
    }
    if (o.frame) {
        wl_callback_destroy(o.frame);
    }
    if (o.layer) {
        zwlr_layer_surface_v1_destroy(o.layer);
    }
    if (o.surface) {
        wl_surface_destroy(o.surface);
    }
    o.surface = nullptr;
    o.layer = nullptr;
    o.eglWindow = nullptr;
    o.eglSurface = EGL_NO_SURFACE;
    o.frame = nullptr;
    o.width = o.height = o.pixelWidth = o.pixelHeight = o.bufferScale = 0;
    o.intervalSet = false;
    o.due = false;
}

void dropOutput(Output& o) {
    dropSurface(o);
    if (o.version >= 3) {
        wl_output_release(o.output);
    } else {
        wl_output_destroy(o.output);
    }
    o = Output{};
}

bool drawable(const Output& o) {
    return o.used && o.eglSurface != EGL_NO_SURFACE && o.eglSurface != nullptr;
}

// Ready for a frame: the compositor has shown the last one.
bool ready(const Output& o) {
    return drawable(o) && !o.frame;
}

// After the compositor's news: the outputs that went are forgotten, those that came get their
// surfaces, the configured surfaces their EGL surfaces, and the window is out of sight while no
// output is ready for a frame. Without the last surface there is no background: the window
// closes.
void settle() {
    bool lostSurface = false;
    for (Output& o : outputs) {
        if (o.used && o.gone) {
            lostSurface = lostSurface || o.surface != nullptr;
            dropOutput(o);
        }
    }
    if (!backgroundWindow) {
        return;
    }
    int first = -1;
    bool anySurface = false;
    for (int i = 0; i < MaxOutputs; ++i) {
        Output& o = outputs[i];
        if (!o.used) {
            continue;
        }
        if (!o.surface) {
            makeSurface(o);
        }
        anySurface = true;
        if (o.width > 0 && o.height > 0 && !o.eglWindow) {
            makeEglSurface(o);
        }
        if (first < 0 && drawable(o)) {
            first = i;
        }
    }
    if ((drawnOn < 0 || !drawable(outputs[drawnOn])) && first >= 0) {
        drawOn(first);
        if (backgroundWindow->visible) {
            reportSize(backgroundWindow);
        }
    }
    if (lostSurface && !anySurface && !closeAsked) {
        closeAsked = true;
        PostMessageA(backgroundWindow, WM_CLOSE, 0, 0);
    }
    backgroundWindow->unviewable = std::none_of(std::begin(outputs), std::end(outputs), ready);
}

// Reads and takes the compositor's events, waiting up to `milliseconds` for some: true when
// some were taken. A broken connection ends the run.
bool takeEvents(int milliseconds) {
    int taken = 0;
    while (wl_display_prepare_read(display) != 0) {
        const int n = wl_display_dispatch_pending(display);
        if (n < 0) {
            endRun();
        }
        taken += n;
    }
    short wanted = POLLIN;
    if (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(display);
            endRun();
        }
        wanted |= POLLOUT; // the rest goes once the socket takes it
    }
    pollfd connection = {wl_display_get_fd(display), wanted, 0};
    const int ready = poll(&connection, 1, taken > 0 ? 0 : milliseconds);
    if (ready > 0 && (connection.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (wl_display_read_events(display) < 0) {
            endRun();
        }
    } else {
        wl_display_cancel_read(display);
    }
    const int n = wl_display_dispatch_pending(display);
    if (n < 0) {
        endRun();
    }
    return taken + n > 0;
}

// ---- The start, on the thread that bounds the wait for the compositor's first answer

BackgroundStart started = BackgroundStart::NoCompositor;

void connectAndLearn() {
    wl_display* opened = wl_display_connect(nullptr);
    if (!opened) {
        return;
    }
    display = opened;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // The globals, then what the outputs say of themselves.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        return;
    }
    started = !compositor   ? BackgroundStart::NoCompositor
              : !layerShell ? BackgroundStart::NoLayerShell
                            : BackgroundStart::Opened;
}

void disconnect() {
    for (Output& o : outputs) {
        if (o.used) {
            dropOutput(o);
        }
    }
    if (layerShell && layerShellVersion >= 3) {
        zwlr_layer_shell_v1_destroy(layerShell);
    } else if (layerShell) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell)); // no destructor before 3
    }
    if (compositor) {
        wl_compositor_destroy(compositor);
    }
    if (registry) {
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    display = nullptr;
    registry = nullptr;
    compositor = nullptr;
    layerShell = nullptr;
}

// The EGL configuration for the pixel format: a window's, for desktop OpenGL, with the
// format's colour and alpha sizes exactly (an alpha channel the format does not ask for would
// make the background see-through) and at least its depth and stencil.
bool chooseConfig(const PIXELFORMATDESCRIPTOR& format) {
    const EGLint channel = colourChannelBits(format);
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, EGL_WINDOW_BIT,    EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE,     channel,           EGL_GREEN_SIZE,      channel,
        EGL_BLUE_SIZE,    channel,           EGL_ALPHA_SIZE,      format.cAlphaBits,
        EGL_DEPTH_SIZE,   format.cDepthBits, EGL_STENCIL_SIZE,    format.cStencilBits,
        EGL_NONE};
    EGLConfig found[64];
    EGLint count = 0;
    if (!eglChooseConfig(egl, attributes, found, 64, &count) || count <= 0) {
        return false;
    }
    eglConfig = found[0];
    for (int i = 0; i < count; ++i) {
        EGLint red = 0, alpha = 0;
        eglGetConfigAttrib(egl, found[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(egl, found[i], EGL_ALPHA_SIZE, &alpha);
        if (red == channel && alpha == format.cAlphaBits) {
            eglConfig = found[i];
            break;
        }
    }
    return true;
}

bool startEgl(const PIXELFORMATDESCRIPTOR& format) {
    if (egl == EGL_NO_DISPLAY) {
        egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
        if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr)) {
            egl = EGL_NO_DISPLAY;
            printError("emberlet: cannot create an OpenGL window: EGL does not start on the "
                       "compositor's connection (error 0x%x)\n",
                       unsigned(eglGetError()));
            return false;
        }
    }
    if (!eglBindAPI(EGL_OPENGL_API) || !chooseConfig(format)) {
        printError("emberlet: cannot create an OpenGL window: EGL has no OpenGL configuration "
                   "for the window (error 0x%x)\n",
                   unsigned(eglGetError()));
        return false;
    }
    return true;
}

} // namespace

bool backgroundOnWayland() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver) {
        return std::strncmp(driver, "wayland", 7) == 0;
    }
    // A Wayland session's DISPLAY is its Xwayland's, whose root window is never on the screen.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (wayland && wayland[0] != '\0') || !std::getenv("DISPLAY");
}

BackgroundStart openBackground(int milliseconds, void (*lost)()) {
    endRun = lost;
    if (!returnsInTime(connectAndLearn, milliseconds)) {
        return BackgroundStart::Silent; // (its thread still holds the connection)
    }
    if (started != BackgroundStart::Opened && display) {
        disconnect();
    }
    return started;
}

bool backgroundOpen() {
    return display != nullptr && started == BackgroundStart::Opened;
}

void closeBackground() {
    if (!backgroundOpen()) {
        return;
    }
    destroyBackground();
    if (egl != EGL_NO_DISPLAY) {
        eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(egl);
        eglReleaseThread();
        egl = EGL_NO_DISPLAY;
    }
    disconnect();
}

void backgroundDesktopSize(int& width, int& height) {
    width = height = 0;
    for (const Output& o : outputs) {
        if (o.used && o.modeWidth > 0) {
            width = o.modeWidth;
            height = o.modeHeight;
            return;
        }
    }
}

bool createBackground(PlatformWindow* window) {
    if (backgroundWindow == window) {
        return true;
    }
    if (!startEgl(window->pixelFormat)) {
        return false;
    }
    backgroundWindow = window;
    closeAsked = false;
    settle(); // a surface on every output, then their sizes
    if (wl_display_roundtrip(display) < 0) {
        endRun();
    }
    settle();
    return true;
}

void destroyBackground() {
    for (Output& o : outputs) {
        if (o.used) {
            dropSurface(o);
        }
    }
    backgroundWindow = nullptr;
    wl_display_flush(display);
}

void backgroundSize(int& width, int& height) {
    width = height = 0;
    if (drawnOn >= 0) {
        const Output& o = outputs[drawnOn];
        width = o.width * scaleOf(o);
        height = o.height * scaleOf(o);
    }
}

bool markBackgroundDue() {
    bool any = false;
    for (Output& o : outputs) {
        o.due = ready(o);
        any = any || o.due;
    }
    return any;
}

bool backgroundStillDue() {
    return std::any_of(std::begin(outputs), std::end(outputs),
                       [](const Output& o) { return o.due && ready(o); });
}

void chooseBackgroundOutput(PlatformWindow* window) {
    for (int i = 0; i < MaxOutputs; ++i) {
        Output& o = outputs[i];
        if (o.due && ready(o)) {
            fitBuffers(o);
            if (i != drawnOn) {
                drawOn(i);
            }
            reportSize(window);
            return;
        }
    }
}

void* createBackgroundContext() {
    EGLContext made = eglCreateContext(egl, eglConfig, EGL_NO_CONTEXT, nullptr);
    if (made == EGL_NO_CONTEXT) {
        printError("emberlet: cannot create an OpenGL context: EGL error 0x%x\n",
                   unsigned(eglGetError()));
        return nullptr;
    }
    return made;
}

bool makeBackgroundCurrent(void* context) {
    current = context ? EGLContext(context) : EGL_NO_CONTEXT;
    if (current == EGL_NO_CONTEXT) {
        return eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }
    // On the surface drawn on, or on none (surfaceless) until an output has one.
    drawOn(drawnOn >= 0 && drawable(outputs[drawnOn]) ? drawnOn : -1);
    return eglGetCurrentContext() == current;
}

void deleteBackgroundContext(void* context) {
    if (EGLContext(context) == current) {
        makeBackgroundCurrent(nullptr);
    }
    eglDestroyContext(egl, EGLContext(context));
}

bool swapBackground() {
    if (drawnOn < 0 || !outputs[drawnOn].due || !ready(outputs[drawnOn])) {
        return false; // not its turn, or its last frame is not shown yet
    }
    Output& o = outputs[drawnOn];
    // Asked for before the swap, which commits the frame.
    o.frame = wl_surface_frame(o.surface);
    wl_callback_add_listener(o.frame, &frameListener, &o);
    const bool swapped = eglSwapBuffers(egl, o.eglSurface) == EGL_TRUE;
    if (!swapped) {
        wl_callback_destroy(o.frame); // no frame was committed, so none will be shown
        o.frame = nullptr;
    }
    o.due = false;
    if (backgroundWindow) {
        backgroundWindow->unviewable = std::none_of(std::begin(outputs), std::end(outputs), ready);
    }
    return swapped;
}

bool followBackground() {
    if (!backgroundOpen()) {
        return false;
    }
    const bool came = takeEvents(0);
    settle();
    return came;
}

bool waitForBackground(int milliseconds) {
    if (!backgroundOpen()) {
        return false;
    }
    const bool came = takeEvents(milliseconds);
    settle();
    return came;
}
