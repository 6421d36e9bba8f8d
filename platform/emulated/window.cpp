// The common part of a window of the emulated Win32.
#include "platform/emulated/window.h"

#include <cstring>

// Fields not assigned here, such as visible and needsPaint, keep their old values, so a reused
// record must arrive cleared.
void startWindow(EmulatedWindow& window, PlatformWindow* handle, const WNDCLASSA& windowClass,
                 const char* title) {
    window.used = true;
    window.procedure = windowClass.lpfnWndProc;
    window.classStyle = windowClass.style;
    window.dc.window = handle;
    setTitle(window, title);
}

void setTitle(EmulatedWindow& window, const char* text) {
    std::strncpy(window.title, text ? text : "", sizeof window.title - 1);
    // strncpy adds no terminator once text reaches 255 characters; a 300-character title keeps its
    // first 255.
    window.title[sizeof window.title - 1] = '\0';
}
