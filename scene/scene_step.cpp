// The scene step of a frame: the scaled step added to the scene clock, the clock kept small,
// then updateScene with the new time.
#include "scene/scene_step.h"

#include <cmath>

#include "scene/particles.h"

float sceneTime = 0.0f;
float timeScale = 0.0f;

void stepScene(float delta) {
    const float dt = float(double(delta) * double(timeScale));
    sceneTime = float(double(sceneTime) + double(dt));
    // A float sum moves in steps of its ulp: left to grow, the clock runs slow and then stops.
    // Both clocks go back by the same multiple of a power of two, exact for both while the
    // emission clock trails by less than the window (after a longer gap its slots are dead
    // anyway), so time less emitClock, every flame's life and the emission phase are kept.
    if (sceneTime >= SceneClockLimit) {
        const double rebase = double(SceneClockRebase);
        const double shift = rebase * (std::floor(double(sceneTime) / rebase) - 1.0);
        sceneTime = float(double(sceneTime) - shift);
        shiftSceneClock(shift);
    }
    updateScene(sceneTime, dt);
}

void resetSceneClock() {
    sceneTime = 0.0f;
    timeScale = 0.0f;
}
