// What every window of the emulated Win32 has, in either home: its class's procedure and style,
// its title, its device context and its paint and size state. Each home's PlatformWindow is an
// EmulatedWindow with what its system adds.
#pragma once

#include "platform/platform.h"

struct PlatformDeviceContext {
    PlatformWindow* window;
};

struct EmulatedWindow {
    bool used;
    WNDPROC procedure;
    UINT classStyle;
    char title[256];
    PlatformDeviceContext dc;
    bool hasPixelFormat;
    bool visible;
    bool needsPaint;
    bool sizeReported; // a WM_SIZE has been sent, of the client size below
    int reportedWidth, reportedHeight;
};

// A window of `windowClass` being made at `handle`, titled `title`: in use, with the class's
// procedure and style, its device context its own, and nothing else set.
void startWindow(EmulatedWindow& window, PlatformWindow* handle, const WNDCLASSA& windowClass,
                 const char* title);

// The title, cut to what the window holds; null is "".
void setTitle(EmulatedWindow& window, const char* text);
