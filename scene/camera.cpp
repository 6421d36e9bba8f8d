// The camera stage of a scene step: turns the world about the vertical through the fire's
// centre, then projects every live flame by hand into the renderer's flat view.
#include "scene/camera.h"

#include <cmath>

#include "scene/particles.h"
#include "scene/scene_state.h"

const float focalLength = 2.0f;

namespace {
constexpr float DepthScale = 0.05f;            // the float 0.050000001, promoted to double
constexpr double FullTurn = 6.283185307179586; // 2 pi
} // namespace

ScreenVertex projectPoint(const Vector& q) {
    ScreenVertex s;
    s.x = float(double(focalLength) * q.x / q.y);
    s.y = float(double(focalLength) * q.z / q.y);
    s.depth = float(1.0 - double(DepthScale) * q.y);
    return s;
}

void viewTransform(const Matrix& viewMatrix, const Vector& viewOffset, const Vector& p,
                   Vector& out) {
    viewMatrix.transform(p, out);
    out += viewOffset;
}

void projectParticles(const Matrix& viewMatrix, const Vector& viewOffset) {
    // Local copies: the stores into the flames could otherwise alias the view's rows.
    const Matrix view = viewMatrix;
    const Vector offset = viewOffset;
    for (int i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        Vector q(0.0f, 0.0f, 0.0f);
        viewTransform(view, offset, p.position, q);
        const double f = focalLength;
        p.screenX = float(f * q.x / q.y);
        p.screenY = float(f * q.z / q.y);
        p.halfWidth = float(f * p.size.x / q.y);
        p.halfHeight = float(f * p.size.z / q.y);
    }
}

void updateCamera(float dt, Matrix& viewMatrix, Vector& viewOffset) {
    if (rotating) {
        cameraAngle = float(double(cameraAngle) + double(cameraSpeed) * dt);
        // Kept within one turn: a float angle that grows for hours advances in ever coarser
        // steps and in the end stops.
        if (double(cameraAngle) >= FullTurn) {
            cameraAngle = float(std::fmod(double(cameraAngle), FullTurn));
        }
        logsDirty = 1;
    }

    // Rebuilt on every call, so that fireCenter maps onto itself whatever the angle.
    viewMatrix.setRotation(0.0f, 0.0f, cameraAngle);
    Vector turnedCenter(0.0f, 0.0f, 0.0f);
    viewMatrix.transform(fireCenter, turnedCenter);
    viewOffset = fireCenter - turnedCenter;

    projectParticles(viewMatrix, viewOffset);
}
