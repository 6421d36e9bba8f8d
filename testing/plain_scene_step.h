// A plain implementation of the fire's scene step, all in one translation unit: the peer that
// scene_bench measures updateScene against. Same flames, camera and log meshes, bit for bit.
// It repeats the scene's logic on purpose and shares no code with it: an independent peer
// checks what it is compared with (PlainSceneStep), and a shared line would check nothing.
#pragma once

#include <cstdint>

namespace plain {

struct Vec {
    float x, y, z, w;
};

struct Flame {
    Vec position, velocity, size;
    float opacity, life;
    float screenX, screenY, halfWidth, halfHeight;
};

struct ScreenPoint {
    float x, y, depth;
};

struct Mesh {
    ScreenPoint capCenter;
    ScreenPoint capRim[9];
    ScreenPoint rings[5][9];
};

constexpr int MaxFlames = 1024;

extern Flame flames[MaxFlames];
extern int flameCount;
extern float emitClock;
extern uint32_t randomState;
extern int animating, rotating, extinguishing, logsDirty;
extern float cameraAngle;
extern Mesh meshes[3];

// Start state of a run: the random generator back at 1 and the fire reset.
void reset();
// One step to scene time `time` by `dt` seconds.
void update(float time, float dt);

} // namespace plain
