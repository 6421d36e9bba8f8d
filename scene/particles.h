// The flame particle store, the per-step simulation and updateScene, which runs one scene step
// (the frame calls it through stepScene, which keeps the scene clock).
#pragma once

#include "geometry/vector.h"

constexpr int MaxParticles = 1024;
constexpr double ParticleLife = 3.0;    // seconds, for a flame lit at the time of its slot
constexpr double EmitPeriod = 0.01;     // one emission slot, compared as this double ...
constexpr float EmitPeriodStep = 0.01f; // ... and added as this float (0.0099999998)
constexpr float StartOpacity = 0.35f;
constexpr double FadeBase = 0.2;    // opacity factor per second of animated time
constexpr double SpawnSigma = 0.2;  // spawn offset's deviation, as a fraction of a log's axis
constexpr double SpawnLimit = 0.45; // largest accepted magnitude of the spawn offset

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

// Ageing, motion and death of every live particle over a step of dt with the step's opacity
// factor; a death moves the last live particle into the freed slot.
void ageParticles(float dt, float fade);

// Lights one flame per emission slot passed by `time`, while there is room. A slot whose flame
// would be born with no life left lights nothing; a long dead backlog is jumped in one go.
void emitParticles(float time);

// Moves the emission clock back by `seconds`, together with the caller's scene time: a whole
// multiple of a power of two, so that both stay exact and the emission phase is kept.
void shiftSceneClock(double seconds);

// Advances the scene to `time` (the scene time at the end of this step) by a step of `dt`
// seconds: ages, moves, removes and lights flames; turns the camera and projects the
// flames; rebuilds the log meshes when they are stale.
void updateScene(float time, float dt);
