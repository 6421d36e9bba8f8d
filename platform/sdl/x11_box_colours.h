// The colours of SDL's X11 message box on a screen whose default visual is not 24-bit.
#pragma once

#include <SDL.h>

enum class BoxColours {
    SdlOwn,    // a 24-bit screen: SDL's own colours come out as they are
    Scheme,    // the scheme given carries the pixels of SDL's colours on this screen
    Unshowable // pixels wider than 24 bits (depth 30): SDL's box cannot show its colours
};

// SDL's box writes each colour's red, green and blue bytes as the pixel 0xRRGGBB, whatever the
// screen's visual, so that at depth 16 its grey shows teal and at depth 8 its buttons black.
// For a screen of another depth this gives the colour scheme whose bytes are the pixels of
// SDL's own colours there (allocated in the default colour map, and kept for the run).
BoxColours x11BoxColours(SDL_MessageBoxColorScheme& scheme);
