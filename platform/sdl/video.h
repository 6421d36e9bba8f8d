// SDL's video subsystem: the hints it starts under, its start, which driver it runs, and the
// line that reports one of its failures.
#pragma once

// The SDL hints under which the layer gives its effects; set before SDL's video starts.
void setVideoHints();

// Starts SDL's video subsystem if nobody has; false when it cannot start.
bool ensureVideo();

// True when SDL's video runs on the driver of that name ("x11", "wayland", "offscreen").
bool videoDriverIs(const char* name);

// Writes `emberlet: WHAT: ` and SDL's last error on standard error.
void reportSdlFailure(const char* what);
