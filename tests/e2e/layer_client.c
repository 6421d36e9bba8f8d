// A witness on the desktop's background for the tests: a Wayland client with a surface of its
// own on the layer shell's background layer over the whole first output, opaque blue, with the
// default input region (it takes the clicks that reach it), and a virtual pointer of the seat
// (zwlr_virtual_pointer_v1, which also gives a headless compositor's seat its pointer). It
// prints "ready WIDTHxHEIGHT" once its surface is shown, then a line for each pointer event its
// surface gets ("enter", "button BUTTON STATE"). Commands on standard input, one a line:
//   click X Y    the virtual pointer moves to (X, Y) of the output and clicks the left button
// It ends when standard input closes, or with status 1 when the compositor lacks what it needs.
// Usage: layer_client  (WAYLAND_DISPLAY and XDG_RUNTIME_DIR name the compositor)
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#define LEFT_BUTTON 0x110 // BTN_LEFT

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct wl_output* output;
static struct zwlr_layer_shell_v1* layer_shell;
static struct zwlr_virtual_pointer_manager_v1* pointer_manager;
static struct wl_pointer* pointer;
static struct wl_surface* surface;
static uint32_t width, height;
static int configured;

static void global_added(void* data, struct wl_registry* registry, uint32_t name,
                         const char* interface, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    } else if (strcmp(interface, wl_shm_interface.name) == 0) {
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, wl_output_interface.name) == 0 && !output) {
        output = wl_registry_bind(registry, name, &wl_output_interface, 1);
    } else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layer_shell = wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        pointer_manager =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    }
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static void pointer_enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                          wl_fixed_t x, wl_fixed_t y) {
    (void)data;
    (void)p;
    (void)serial;
    (void)x;
    (void)y;
    if (s == surface) {
        printf("enter\n");
        fflush(stdout);
    }
}

static void pointer_leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    (void)data;
    (void)p;
    (void)serial;
    (void)s;
}

static void pointer_motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y) {
    (void)data;
    (void)p;
    (void)time;
    (void)x;
    (void)y;
}

static void pointer_button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
    (void)data;
    (void)p;
    (void)serial;
    (void)time;
    printf("button %u %u\n", button, state);
    fflush(stdout);
}

static void pointer_axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis,
                         wl_fixed_t value) {
    (void)data;
    (void)p;
    (void)time;
    (void)axis;
    (void)value;
}

// Version 1 of wl_pointer: its first five events (later versions' members differ between
// the Wayland library's versions, so they are named, not counted).
static const struct wl_pointer_listener pointer_listener = {.enter = pointer_enter,
                                                            .leave = pointer_leave,
                                                            .motion = pointer_motion,
                                                            .button = pointer_button,
                                                            .axis = pointer_axis};

static void seat_capabilities(void* data, struct wl_seat* s, uint32_t capabilities) {
    (void)data;
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointer_listener, NULL);
    }
}

static void seat_name(void* data, struct wl_seat* s, const char* name) {
    (void)data;
    (void)s;
    (void)name;
}

static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void layer_configure(void* data, struct zwlr_layer_surface_v1* layer, uint32_t serial,
                            uint32_t w, uint32_t h) {
    (void)data;
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    width = w;
    height = h;
    configured = 1;
}

static void layer_closed(void* data, struct zwlr_layer_surface_v1* layer) {
    (void)data;
    (void)layer;
    exit(0);
}

static const struct zwlr_layer_surface_v1_listener layer_listener = {layer_configure, layer_closed};

// An opaque blue buffer of the surface's size, in shared memory.
static struct wl_buffer* blue_buffer(void) {
    const int stride = (int)width * 4;
    const int size = stride * (int)height;
    int fd = memfd_create("layer_client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) {
        return NULL;
    }
    uint32_t* pixels = mmap(NULL, (size_t)size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        return NULL;
    }
    for (int i = 0; i < size / 4; ++i) {
        pixels[i] = 0xFF0000FF;
    }
    munmap(pixels, (size_t)size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, (int)width, (int)height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "layer_client: no compositor\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !seat || !output || !layer_shell || !pointer_manager) {
        fprintf(stderr, "layer_client: the compositor lacks the layer shell, a seat, an output "
                        "or the virtual pointer\n");
        return 1;
    }
    wl_seat_add_listener(seat, &seat_listener, NULL);
    struct zwlr_virtual_pointer_v1* virtual_pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, seat);

    surface = wl_compositor_create_surface(compositor);
    struct zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        layer_shell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "witness");
    zwlr_layer_surface_v1_set_anchor(
        layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    zwlr_layer_surface_v1_add_listener(layer, &layer_listener, NULL);
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {
    }
    struct wl_buffer* buffer = blue_buffer();
    if (!configured || !buffer) {
        fprintf(stderr, "layer_client: no surface\n");
        return 1;
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, (int32_t)width, (int32_t)height);
    wl_surface_commit(surface);
    // The seat's pointer, which the virtual one gives it: the compositor may say so late.
    for (int tries = 0; !pointer && tries < 40; ++tries) {
        wl_display_roundtrip(display);
        if (!pointer) {
            usleep(50000);
        }
    }
    if (!pointer) {
        fprintf(stderr, "layer_client: the seat has no pointer\n");
        return 1;
    }
    printf("ready %ux%u\n", width, height);
    fflush(stdout);

    char line[128];
    size_t used = 0;
    for (;;) {
        wl_display_flush(display);
        struct pollfd fds[2] = {{0, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (wl_display_dispatch(display) < 0) {
                return 1;
            }
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP))) {
            continue;
        }
        ssize_t n = read(0, line + used, sizeof line - 1 - used);
        if (n <= 0) {
            return 0;
        }
        used += (size_t)n;
        line[used] = '\0';
        char* end;
        while ((end = strchr(line, '\n')) != NULL) {
            *end = '\0';
            unsigned x, y;
            if (sscanf(line, "click %u %u", &x, &y) == 2) {
                zwlr_virtual_pointer_v1_motion_absolute(virtual_pointer, now_ms(), x, y, width,
                                                        height);
                zwlr_virtual_pointer_v1_frame(virtual_pointer);
                wl_display_roundtrip(display); // the pointer is there before the button goes down
                zwlr_virtual_pointer_v1_button(virtual_pointer, now_ms(), LEFT_BUTTON,
                                               WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(virtual_pointer);
                zwlr_virtual_pointer_v1_button(virtual_pointer, now_ms(), LEFT_BUTTON,
                                               WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(virtual_pointer);
            }
            used -= (size_t)(end + 1 - line);
            memmove(line, end + 1, used + 1);
        }
        if (used == sizeof line - 1) {
            used = 0; // a line too long for a command
        }
    }
}
