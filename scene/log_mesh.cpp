// Builds the projected mesh of each log: the cap at the end nearer the camera and five rings
// of rim points along the log, all in screen space, wound clockwise where they face the camera.
#include "scene/log_mesh.h"

namespace {
constexpr float Diagonal = 0.7071f; // the float nearest 0.7071, not sqrt(1/2)
constexpr double LogRadius = 0.2;   // a double constant, like the other formula constants
const Vector worldUp(0.0f, 0.0f, 1.0f);
} // namespace

// Unit circle of the cross-section at 45 degree steps, from `side` toward `top`; the last
// point repeats the first so that a fan or strip over the nine points closes.
const RimPoint rimTable[RimPointCount] = {
    {1.0f, 0.0f},          {Diagonal, Diagonal},  {0.0f, 1.0f},
    {-Diagonal, Diagonal}, {-1.0f, 0.0f},         {-Diagonal, -Diagonal},
    {0.0f, -1.0f},         {Diagonal, -Diagonal}, {1.0f, 0.0f},
};

LogMesh logMeshes[LogCount];

namespace {

// The rim's offsets from the centre of a cross-section: the same for the cap and every ring.
struct RimOffsets {
    Vector side[RimPointCount - 1]; // side * cos of each distinct rim point, rounded as the
    Vector top[RimPointCount - 1];  // product is; top * sin
};

ScreenVertex projectRimPoint(const Vector& center, const RimOffsets& rim, int k) {
    return projectPoint((center + rim.side[k]) + rim.top[k]);
}

void buildLogMesh(const WoodLog& log, const Matrix& viewMatrix, const Vector& viewOffset,
                  LogMesh& mesh) {
    Vector nearEnd(0.0f, 0.0f, 0.0f);
    viewTransform(viewMatrix, viewOffset, log.start, nearEnd);
    Vector viewAxis(0.0f, 0.0f, 0.0f);
    viewMatrix.transform(log.axis, viewAxis);

    // Start from the end nearer the camera, with the axis pointing away from it.
    if (viewAxis.y < 0.0f) {
        nearEnd += viewAxis;
        viewAxis *= -1.0f;
    }

    // The orientation of this frame and the rim's direction make faces toward the camera
    // run clockwise on screen.
    Vector side(0.0f, 0.0f, 0.0f);
    side.cross(worldUp, viewAxis);
    Vector top(0.0f, 0.0f, 0.0f);
    top.cross(viewAxis, side);
    side *= float(LogRadius / side.length());
    top *= float(LogRadius / top.length());
    Vector& quarterAxis = viewAxis;
    quarterAxis *= 0.25f;

    // The table's last point repeats its first, so the last projected point is a copy of the
    // first: the same computation from the same values.
    constexpr int Distinct = RimPointCount - 1;
    RimOffsets rim;
    for (int k = 0; k < Distinct; ++k) {
        rim.side[k] = side * rimTable[k].cos;
        rim.top[k] = top * rimTable[k].sin;
    }

    mesh.capCenter = projectPoint(nearEnd);
    for (int k = 0; k < Distinct; ++k) {
        mesh.capRim[k] = projectRimPoint(nearEnd, rim, k);
    }
    mesh.capRim[Distinct] = mesh.capRim[0];
    for (int r = 0; r < RingCount; ++r) {
        if (r > 0) {
            nearEnd += quarterAxis;
        }
        for (int k = 0; k < Distinct; ++k) {
            mesh.rings[r][k] = projectRimPoint(nearEnd, rim, k);
        }
        mesh.rings[r][Distinct] = mesh.rings[r][0];
    }
}

} // namespace

void rebuildLogMeshes(const Matrix& viewMatrix, const Vector& viewOffset) {
    for (int i = 0; i < LogCount; ++i) {
        buildLogMesh(logs[i], viewMatrix, viewOffset, logMeshes[i]);
    }
    logsDirty = 0;
}
