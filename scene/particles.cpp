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

constexpr float Pi = 3.1415927f;      // the shape uses pi as a float, promoted to double
constexpr double BacklogMargin = 4.0; // dead slots left to the loop after a jump

// Radii of a flame from its remaining life: starts flat and wide, swells, ends tall.
void applyShape(Particle& p) {
    const double life = p.life;
    p.size.x = float(std::sin(life * double(Pi) / 3.0) * 0.4 + 0.67);
    p.size.z = float((1.0 - life / 3.0) * 0.768 + 0.05);
}

// After a long gap (a suspend, a debugger stop) the slots more than a life behind `time` would
// only light dead flames. They are jumped over in one step, in whole slots computed in double,
// to a few slots short of the first live one, which the loop then reaches slot by slot.
void skipDeadBacklog(float time) {
    const double slot = double(EmitPeriodStep);
    const double deadSlots = (double(time) - ParticleLife - double(emitClock)) / slot;
    if (deadSlots > 2.0 * BacklogMargin) {
        const double jump = std::floor(deadSlots) - BacklogMargin;
        emitClock = float(double(emitClock) + jump * slot);
    }
}

} // namespace

void ageParticles(float dt, float fade) {
    // Flames are lit with riseVelocity and pushed by buoyancy: when both are vertical, so is
    // every flame's velocity, and a step moves flames only in z.
    const bool riseOnly = buoyancy.x == 0.0f && buoyancy.y == 0.0f && riseVelocity.x == 0.0f &&
                          riseVelocity.y == 0.0f && std::isfinite(dt) && dt >= 0.0f;
    const float lift = float(double(buoyancy.z) * dt);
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
        if (riseOnly) {
            // x and y would only add +0 to values that stay as they are (a position is
            // never -0), so only z is computed, with the same rounding as the vector sums.
            p.velocity.z = float(double(p.velocity.z) + double(lift));
            p.position.z = float(double(p.position.z) + double(float(double(p.velocity.z) * dt)));
        } else {
            p.velocity += buoyancy * dt;
            p.position += p.velocity * dt;
        }
        applyShape(p);
        p.opacity = float(double(p.opacity) * fade);
        ++i;
    }
}

void emitParticles(float time) {
    if (particleCount < MaxParticles) {
        skipDeadBacklog(time);
    }
    // The difference of the two floats is taken in double against the double 0.01: a
    // difference that rounds to the float 0.01 is just below it and lights nothing.
    while (particleCount < MaxParticles && double(time) - double(emitClock) >= EmitPeriod) {
        float slot = float(double(emitClock) + double(EmitPeriodStep));
        if (!(slot > emitClock)) {
            // A clock this large no longer moves by a slot: move it by its own resolution.
            slot = std::nextafter(emitClock, HUGE_VALF);
        }
        emitClock = slot;
        // A flame lit late for an older slot gets only the rest of that slot's life; a slot
        // 3 s or more in the past is passed over and draws nothing.
        const float life = float((double(emitClock) + ParticleLife) - double(time));
        if (!(life > 0.0f)) {
            continue;
        }
        Particle& p = particles[particleCount];
        ++particleCount;

        float r;
        do {
            r = float(randomGaussian(SpawnSigma));
        } while (std::fabs(double(r)) > SpawnLimit);
        const int k = randomIndex(LogCount);

        p.position = fireCenter + logs[k].axis * r;
        p.velocity = riseVelocity;
        p.life = life;
        p.opacity = StartOpacity;
        p.size = Vector(1.0f, 1.0f, 1.0f);
        applyShape(p);
    }
}

void shiftSceneClock(double seconds) {
    emitClock = float(double(emitClock) - seconds);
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
