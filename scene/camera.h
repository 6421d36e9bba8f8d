// Pinhole camera at the origin looking along +y, turned about the fire by turning the world,
// and the hand-made perspective projection into the renderer's flat view.
#pragma once

#include "geometry/matrix.h"
#include "geometry/vector.h"

extern const float focalLength;

struct ScreenVertex {
    float x;     // horizontal view coordinate
    float y;     // vertical view coordinate
    float depth; // 1 - 0.05 * forward distance: larger for nearer points
};

// Projects a point already in view space (q.y, the forward distance, is positive).
ScreenVertex projectPoint(const Vector& q);

// View transform of a world point p: rotate by viewMatrix, then add viewOffset.
void viewTransform(const Matrix& viewMatrix, const Vector& viewOffset, const Vector& p,
                   Vector& out);

// Writes screenX, screenY, halfWidth and halfHeight of every live particle.
void projectParticles(const Matrix& viewMatrix, const Vector& viewOffset);

// Camera stage of a scene step: advances the camera when it turns, builds the step's view
// transform into viewMatrix and viewOffset and projects every live particle.
void updateCamera(float dt, Matrix& viewMatrix, Vector& viewOffset);
