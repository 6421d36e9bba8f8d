// The flame particle store and the per-step simulation: ageing, motion, death and emission,
// and updateScene, which runs the four stages of a scene step in order.
#include "scene/particles.h"

#include <cmath>

#include "geometry/matrix.h"
#include "scene/camera.h"
#include "scene/log_mesh.h"
#include "scene/random.h"
#include "scene/scene_state.h"

Particle particles[MaxParticles];
int particleCount = 0;
float emitClock = 0.0f;

namespace {

constexpr float Pi = 3.1415927f; // the shape uses pi as a float, promoted to double

// Radii of a flame from its remaining life: starts flat and wide, swells, ends tall.
void applyShape(Particle& p) {
    const double life = p.life;
    p.size.x = float(std::sin(life * double(Pi) / 3.0) * 0.4 + 0.67);
    p.size.z = float((1.0 - life / 3.0) * 0.768 + 0.05);
}

} // namespace

void ageParticles(float dt, float fade) {
    int i = 0;
    while (i < particleCount) {
        Particle& p = particles[i];
        p.life = float(double(p.life) - dt);
        if (!(p.life > 0.0f)) {
            // The last live particle fills the slot and is examined next, in this same step.
            --particleCount;
            particles[i] = particles[particleCount];
            continue;
        }
        p.velocity += buoyancy * dt;
        p.position += p.velocity * dt;
        applyShape(p);
        p.opacity = float(double(p.opacity) * fade);
        ++i;
    }
}

void emitParticles(float time) {
    // The difference of the two floats is taken in double against the double 0.01: a
    // difference that rounds to the float 0.01 is just below it and lights nothing.
    while (particleCount < MaxParticles && double(time) - double(emitClock) >= EmitPeriod) {
        emitClock = float(double(emitClock) + double(EmitPeriodStep));
        Particle& p = particles[particleCount];
        ++particleCount;

        float r;
        do {
            r = float(randomGaussian(SpawnSigma));
        } while (std::fabs(double(r)) > SpawnLimit);
        const int k = randomIndex(LogCount);

        p.position = fireCenter + logs[k].axis * r;
        p.velocity = riseVelocity;
        // A flame lit late for an older slot gets only the rest of that slot's life.
        p.life = float((double(emitClock) + ParticleLife) - double(time));
        p.opacity = StartOpacity;
        p.size = Vector(1.0f, 1.0f, 1.0f);
        applyShape(p);
    }
}

void updateScene(float time, float dt) {
    const float fade = float(std::pow(FadeBase, double(dt)));

    if (animating) {
        ageParticles(dt, fade);
        if (!extinguishing) {
            emitParticles(time);
        }
    } else {
        // Paused: the emission clock follows the scene time, so resuming lights no burst.
        emitClock = float(double(emitClock) + dt);
    }

    Matrix viewMatrix;
    Vector viewOffset;
    updateCamera(dt, viewMatrix, viewOffset);

    if (logsDirty) {
        rebuildLogMeshes(viewMatrix, viewOffset);
    }
}
