// The OpenGL side of a window: the attributes its pixel format asks of SDL before the window
// is made, and the contexts that go with the window.
#pragma once

#include "platform/platform.h"

// The bits of each of red, green and blue for the format's colour depth.
int colourChannelBits(const PIXELFORMATDESCRIPTOR& format);
// Asks SDL for the buffers `format` describes, with 8 bits of each colour when `deepest` is
// set whatever the format's depth; SDL picks the visual when the window is made, so this
// comes first.
void requestGlAttributes(const PIXELFORMATDESCRIPTOR& format, bool deepest);

// Frees every context of `window` that is still live (used when the window goes).
void releaseContextsOf(PlatformWindow* window);
