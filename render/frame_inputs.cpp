// Frame clock, client size, window handle and the frame-rate display's switch: written by the
// application shell, read by the renderer each frame.
#include "render/frame_inputs.h"

float elapsed = 0.0f;
float frameDelta = 0.0f;
int32_t clientWidth = 0;
int32_t clientHeight = 0;
HWND mainWindow = nullptr;
bool fpsDisplayed = false;

void resetFrameInputs() {
    elapsed = 0.0f;
    frameDelta = 0.0f;
    clientWidth = 0;
    clientHeight = 0;
    mainWindow = nullptr;
    fpsDisplayed = false;
}
