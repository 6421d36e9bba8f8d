// The scene's clock and generator, the renderer's and the frame's values as the program is
// loaded, for the tests and the fuzz target that run the program's parts again in one process.
#pragma once

#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/random.h"
#include "scene/scene_step.h"

// Each module's own reset, so that no list of variables is kept here. The scene's flags and
// flames are left to resetScene, which initRenderer calls.
inline void resetRendererState() {
    resetRandom();
    resetSceneClock();
    resetRenderer();
    resetFrameCount();
    resetFrameInputs();
}
