// The frame tests' shared set-up: the program's window at 640x480 (RenderTest), its view
// bounds, the window title, and one frame at a given clock.
#pragma once

#include <cmath>
#include <string>

#include "platform/platform_testing.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "tests/gl_window_fixture.h"

using FrameTest = RenderTest;

constexpr float Aspect640x480 = 1.33333337f;
constexpr ViewBounds Bounds640x480 = {-double(Aspect640x480), double(Aspect640x480), -1.0, 1.0};

inline std::string title() {
    return platformWindowTitle(mainWindow);
}

inline void frameAt(float time, float delta) {
    elapsed = time;
    frameDelta = delta;
    renderFrame();
}

// The pixel whose area holds the view point (x, y) in the 640x480 client area.
inline int pixelX(double x) {
    return int(std::floor(windowX(x, Bounds640x480)));
}
inline int pixelY(double y) {
    return int(std::floor(windowY(y, Bounds640x480)));
}
