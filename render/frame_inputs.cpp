// Frame clock, client size and window handle: written by the application shell, read by the
// renderer each frame.
#include "render/frame_inputs.h"

float elapsed = 0.0f;
float frameDelta = 0.0f;
int32_t clientWidth = 0;
int32_t clientHeight = 0;
HWND mainWindow = nullptr;

void resetFrameInputs() {
    elapsed = 0.0f;
    frameDelta = 0.0f;
    clientWidth = 0;
    clientHeight = 0;
    mainWindow = nullptr;
}
