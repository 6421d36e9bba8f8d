// SDL's X11 message box on a screen that is not 24-bit: its colours as the screen's default
// visual encodes them. SDL sets each colour's bytes as the pixel itself, which only a 24-bit
// TrueColor visual reads as meant; here the pixel of each of SDL's colours is asked of the
// server and handed to SDL in the bytes it will write.

#include <X11/Xlib.h>

#include "platform/sdl/x11_box_colours.h"

namespace {

// SDL's own colours for its box, in the order of SDL_MessageBoxColorType.
constexpr SDL_MessageBoxColor sdlColours[SDL_MESSAGEBOX_COLOR_MAX] = {
    {56, 54, 53},    // background
    {209, 207, 205}, // text
    {140, 135, 129}, // button border
    {105, 102, 99},  // button background
    {205, 202, 53},  // selected button
};

// The colour map's cells stay allocated as long as the connection that asked for them.
Display* colourDisplay = nullptr;
BoxColours found = BoxColours::SdlOwn;
SDL_MessageBoxColorScheme foundScheme = {};
bool looked = false;

bool screenIs24Bit() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return true; // nothing known: SDL's colours as they are
    }
    return SDL_BITSPERPIXEL(mode.format) == 24 && SDL_ISPIXELFORMAT_PACKED(mode.format) &&
           SDL_PIXELLAYOUT(mode.format) == SDL_PACKEDLAYOUT_8888;
}

BoxColours lookForColours() {
    if (screenIs24Bit()) {
        return BoxColours::SdlOwn;
    }
    colourDisplay = XOpenDisplay(nullptr);
    if (!colourDisplay) {
        return BoxColours::SdlOwn;
    }
    const int screen = DefaultScreen(colourDisplay);
    const Colormap map = DefaultColormap(colourDisplay, screen);
    for (int i = 0; i < SDL_MESSAGEBOX_COLOR_MAX; ++i) {
        XColor colour = {};
        colour.red = Uint16(sdlColours[i].r * 257);
        colour.green = Uint16(sdlColours[i].g * 257);
        colour.blue = Uint16(sdlColours[i].b * 257);
        if (!XAllocColor(colourDisplay, map, &colour)) {
            return BoxColours::SdlOwn; // a full colour map: as SDL draws it
        }
        if (colour.pixel > 0xFFFFFF) {
            return BoxColours::Unshowable;
        }
        foundScheme.colors[i] = SDL_MessageBoxColor{Uint8(colour.pixel >> 16),
                                                    Uint8(colour.pixel >> 8), Uint8(colour.pixel)};
    }
    return BoxColours::Scheme;
}

} // namespace

BoxColours x11BoxColours(SDL_MessageBoxColorScheme& scheme) {
    if (!looked) {
        looked = true;
        found = lookForColours();
    }
    scheme = foundScheme;
    return found;
}
