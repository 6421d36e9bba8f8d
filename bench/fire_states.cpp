// The steady fire and the full store that the benchmarks start from.
#include "bench/fire_states.h"

#include <cstring>

#include "scene/scene_state.h"

float sceneClock = 0.0f;
SceneSnapshot fullStore;

namespace {
constexpr double FullStoreLightingRate = 5.0;
}

void stepFire() {
    sceneClock = float(double(sceneClock) + double(StepSeconds));
    updateScene(sceneClock, StepSeconds);
}

void startSteadyFire() {
    resetScene();
    sceneClock = 0.0f;
    while (sceneClock < 4.0f) {
        stepFire();
    }
}

void stepFullStore() {
    sceneClock = float(double(sceneClock) + double(StepSeconds) * FullStoreLightingRate);
    updateScene(sceneClock, StepSeconds);
}

void restoreFullStore() {
    std::memcpy(particles, fullStore.particles, sizeof particles);
    particleCount = fullStore.particleCount;
    emitClock = fullStore.emitClock;
    sceneClock = fullStore.sceneClock;
}

void startFullStore() {
    resetScene();
    sceneClock = 0.0f;
    // Full, and at least a tenth of a second of slots behind: a step's deaths are refilled.
    do {
        stepFullStore();
    } while (particleCount < MaxParticles || double(sceneClock) - double(emitClock) < 0.1);
    std::memcpy(fullStore.particles, particles, sizeof particles);
    fullStore.particleCount = particleCount;
    fullStore.emitClock = emitClock;
    fullStore.sceneClock = sceneClock;
}
