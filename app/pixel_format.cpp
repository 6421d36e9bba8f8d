// The program's pixel format request, built once from the desktop's colour depth, and the
// debugger output that reports the chosen format.
#include "app/pixel_format.h"

#include <cstdarg>
#include <cstdio>

// One request serves the whole program: the first setupPixelFormat call fills it from its device
// context, and later calls reuse it until resetPixelFormat. Callers make the OpenGL context
// afterwards, since wglCreateContext needs the format already set.
PIXELFORMATDESCRIPTOR pixelFormatRequest = {};

namespace {

bool pixelFormatRequestBuilt = false;

} // namespace

PIXELFORMATDESCRIPTOR pixelFormatRequestFor(HDC dc) {
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = BYTE(GetDeviceCaps(dc, BITSPIXEL));
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

int setupPixelFormat(HDC dc) {
    if (!pixelFormatRequestBuilt) {
        pixelFormatRequest = pixelFormatRequestFor(dc);
        pixelFormatRequestBuilt = true;
    }
    // A result of 0 still passes through the steps below to the caller; onCreate in
    // window_proc.cpp then refuses the window.
    int format = ChoosePixelFormat(dc, &pixelFormatRequest);
    debugPrint("PixelFormat Selected: %d\nBPP: %d\n", format, GetDeviceCaps(dc, BITSPIXEL));
    SetPixelFormat(dc, format, &pixelFormatRequest);
    return format;
}

void resetPixelFormat() {
    pixelFormatRequest = PIXELFORMATDESCRIPTOR{};
    // Without this the next setup would pass the zeroed request to ChoosePixelFormat instead of
    // rebuilding it.
    pixelFormatRequestBuilt = false;
}

void debugPrint(const char* format, ...) {
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    OutputDebugStringA(buffer);
}
