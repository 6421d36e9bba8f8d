// The program's pixel format: the request, choosing and setting it, and the debugger line
// that reports it. The window procedure and the programs that open the same window use it.
#pragma once

#include "platform/platform.h"

extern PIXELFORMATDESCRIPTOR pixelFormatRequest; // built on the first setupPixelFormat

// The program's pixel format request for `dc`: double-buffered RGBA for OpenGL in a window, the
// desktop's colour depth, a 16-bit depth buffer.
PIXELFORMATDESCRIPTOR pixelFormatRequestFor(HDC dc);

// Chooses and sets the pixel format for `dc` and writes one debug line. Returns the chosen
// format number, 0 when the system has no matching format.
int setupPixelFormat(HDC dc);

// The request as the program is loaded: not built yet.
void resetPixelFormat();

// printf-style text to the debugger output, cut to 1023 characters.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
