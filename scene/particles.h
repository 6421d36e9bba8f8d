// The flame particle store, the per-step simulation and updateScene, the scene's one
// per-frame entry point.
#pragma once

#include "geometry/vector.h"

constexpr int MaxParticles = 1024;

struct Particle {
    Vector position; // world position of the flame's centre
    Vector velocity; // world units per second, always straight up
    Vector size;     // radii: x horizontal, z vertical; y is 1
    float opacity;   // alpha of the flame's centre colour
    float life;      // remaining seconds
    float screenX;   // projected centre and radii, written by the camera stage
    float screenY;
    float halfWidth;
    float halfHeight;
};

// Live particles occupy [0, particleCount) with no gaps.
extern Particle particles[MaxParticles];
extern int particleCount;
extern float emitClock; // scene time of the last emission slot used

// Advances the scene to `time` (the scene time at the end of this step) by a step of `dt`
// seconds: ages, moves, removes and lights flames; turns the camera and projects the
// flames; rebuilds the log meshes when they are stale.
void updateScene(float time, float dt);
