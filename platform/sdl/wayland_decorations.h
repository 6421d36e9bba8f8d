// The title bars of a Wayland window: the compositor's own where it offers them. Asking for
// them is the start's first request to a Wayland compositor.
#pragma once

// When SDL will open a Wayland display: asks the compositor what it offers, waiting at most
// `milliseconds` for its answer (returnsInTime); false when none came.
bool waylandDisplayAnswers(int milliseconds);

// Keeps SDL from libdecor on a Wayland compositor that offers to draw title bars itself (a
// hint, so before SDL's video starts).
void chooseWaylandDecorations();
