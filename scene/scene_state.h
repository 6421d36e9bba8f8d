// The fire's fixed layout (bed centre and axes, the three logs) and the scene's mode flags.
// Flags are ints holding 0 or 1; the key commands flip them between frames.
#pragma once

#include "geometry/vector.h"

constexpr int LogCount = 3;

struct WoodLog {
    Vector start; // one end of the log's centre line
    Vector axis;  // from start to the other end: direction and full length
};

extern const Vector fireCenter;
extern const Vector bedAxisX;
extern const Vector bedAxisY;
extern const Vector riseVelocity;
extern const Vector buoyancy;

extern WoodLog logs[LogCount];

extern int animating;     // 1: the flames move; 0: frozen
extern int rotating;      // 1: the camera turns about the fire
extern float cameraSpeed; // radians per second
extern float cameraAngle; // radians about the vertical through fireCenter, kept within a turn
extern int extinguishing; // 1: no new flames; the program closes once the last one dies
extern int logsDirty;     // 1: the log meshes are rebuilt in the next scene step

// Gives the mode flags, the camera, the flame count and the emission clock their start values
// and lays the logs out on the bed. The flames beyond the count, the log meshes (marked dirty)
// and the random generator are left as they are.
void resetScene();
