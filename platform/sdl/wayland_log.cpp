// The Wayland client library writes its complaints through one handler, shared by every
// connection in the process (SDL loads the same library).
#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>

#include "platform/sdl/wayland_log.h"

namespace {

void dropMessage(const char*, va_list) {}

void writeMessage(const char* format, va_list arguments) {
    std::vfprintf(stderr, format, arguments);
}

} // namespace

void muteWaylandMessages() {
    wl_log_set_handler_client(dropMessage);
}

void passWaylandMessages() {
    wl_log_set_handler_client(writeMessage);
}
