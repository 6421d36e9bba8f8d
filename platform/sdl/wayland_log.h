// The Wayland library's own messages during the start.
#pragma once

// Leaves out what the Wayland library says (that XDG_RUNTIME_DIR is not set, say) while the
// start looks for a display, for SDL's connections as for the home's own: when none opens, the
// program's one line says why. Called before any connection is made.
void muteWaylandMessages();

// From here on the Wayland library's messages reach standard error as they come: a display
// is open, and what it says of that display matters.
void passWaylandMessages();
