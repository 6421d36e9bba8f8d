// SDL's video subsystem: the hints it starts under, its start, and the line that reports one
// of its failures. Which driver it runs is display_servers.h's question.
#pragma once

// The SDL hints under which the layer gives its effects; set before SDL's video starts.
void setVideoHints();

// Starts SDL's video subsystem if nobody has; false when it cannot start.
bool ensureVideo();

// Writes `emberlet: WHAT: ` and SDL's last error on standard error.
void reportSdlFailure(const char* what);
