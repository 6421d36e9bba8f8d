// The title bars of a Wayland window: the compositor's own where it offers them.
#pragma once

// Keeps SDL from libdecor on a Wayland compositor that offers to draw title bars itself (a
// hint, so before SDL's video starts).
void chooseWaylandDecorations();
