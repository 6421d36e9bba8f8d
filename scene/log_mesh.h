// The three logs as octagonal prisms, projected into screen space: the near cap and five
// rings of rim points along each log. Rebuilt only when the view has changed.
#pragma once

#include "geometry/matrix.h"
#include "geometry/vector.h"
#include "scene/camera.h"
#include "scene/scene_state.h"

constexpr int RimPointCount = 9; // eight corners, the first repeated to close the loop
constexpr int RingCount = 5;

struct RimPoint {
    float cos;
    float sin;
};
extern const RimPoint rimTable[RimPointCount];

struct LogMesh {
    ScreenVertex capCenter;
    ScreenVertex capRim[RimPointCount];
    ScreenVertex rings[RingCount][RimPointCount]; // ring 0 at the near end
};

extern LogMesh logMeshes[LogCount];

// Rebuilds all three meshes with the step's view transform and clears logsDirty.
void rebuildLogMeshes(const Matrix& viewMatrix, const Vector& viewOffset);
