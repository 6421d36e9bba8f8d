// The scene as a run of the program starts it: the generator at its start value, the scene
// clock at zero and the fire reset. For the tests and measurements that run the scene again.
#pragma once

#include "scene/random.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"

inline void restartScene() {
    resetRandom();
    resetSceneClock();
    resetScene();
}
