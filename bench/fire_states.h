// The fire states the benchmarks measure: a steady fire of about 300 flames, and a full
// store of 1024 flames that every measured step starts from again.
#pragma once

#include "scene/particles.h"

// A frame time near the program's own rate on a software renderer.
constexpr float StepSeconds = 1.0f / 240.0f;

// Scene time of the fire, as the renderer's sceneTime keeps it.
extern float sceneClock;

// One scene step of StepSeconds at the fire's own rate.
void stepFire();

// A fresh fire run for four seconds of scene time: past the first flames' deaths, so births
// and deaths balance at about 300 live flames.
void startSteadyFire();

// The full store. Flames are lit five times as fast as they age until the store is full with
// slots still waiting; that state is kept, and restoreFullStore() brings it back, so that a
// step from it ages 1024 flames and refills the slots of those that die.
struct SceneSnapshot {
    Particle particles[MaxParticles];
    int particleCount;
    float emitClock;
    float sceneClock;
};
extern SceneSnapshot fullStore;
void startFullStore();
void restoreFullStore();
// One step of StepSeconds with flames lit five times as fast, as the full store was filled.
void stepFullStore();
