// The numbers that cross between the web home's C++ and the page's side, named once here and
// once in library_boundary.js ($PAGE); tests/emulated/page_boundary_test.cpp holds the two
// lists equal.
#pragma once

// The kinds of the page's events, as emberletNextEvent gives them.
enum PageEventKind : int {
    PageKeyEvent = 1,        // a key pressed on the page: its key, code and flags
    PageTypedEvent = 2,      // a character typed by the page's own controls (the touch bar)
    PageResizeEvent = 3,     // the canvas's size or pixel ratio may have changed
    PageVisibilityEvent = 4, // the page was hidden or shown, the WebGL context lost or restored
};

// A key event's flags: KeyboardEvent's repeat and modifier state.
enum PageKeyFlag : unsigned {
    PageKeyRepeat = 1u << 0,
    PageKeyShift = 1u << 1,
    PageKeyControl = 1u << 2,
    PageKeyAlt = 1u << 3,
    PageKeyAltGraph = 1u << 4,
    PageKeyMeta = 1u << 5,
    PageKeyCapsLock = 1u << 6,
    PageKeyNumLock = 1u << 7,
};

// What emberletGlSet sets on the WebGL context.
enum PageGlSetting : int {
    PageGlEnable = 0,
    PageGlDisable = 1,
    PageGlBlendFunc = 2,
    PageGlCullFace = 3,
    PageGlDepthFunc = 4,
    PageGlClear = 5,
};

// The longest key and code strings a key event carries, with their NUL.
constexpr int PageKeyTextSize = 32;
