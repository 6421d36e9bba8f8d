// The benchmark's plain single-file scene step against updateScene: the same runs give the
// same flames, camera and log meshes bit for bit after every step, or the benchmark's
// comparison between the two would not be a comparison of the same work.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/random.h"
#include "scene/scene_state.h"
#include "testing/plain_scene_step.h"
#include "testing/scene_start.h"

namespace {

// 64-bit FNV-1a over the bit patterns of floats and ints, field by field.
struct Checksum {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h = (h ^ ((word >> (8 * i)) & 0xFFu)) * 0x100000001b3ull;
        }
    }
    void add(float f) {
        uint32_t word;
        std::memcpy(&word, &f, sizeof word);
        add(word);
    }
    void add(int i) { add(uint32_t(i)); }
    template <typename V> void addVector(const V& v) {
        add(v.x);
        add(v.y);
        add(v.z);
        add(v.w);
    }
    template <typename S> void addPoint(const S& s) {
        add(s.x);
        add(s.y);
        add(s.depth);
    }
    // Both implementations name their fields alike, so one template reads either state.
    template <typename F, typename M>
    void addState(const F* store, int count, float clock, uint32_t random, float angle, int dirty,
                  const M* mesh) {
        add(count);
        add(clock);
        add(random);
        add(angle);
        add(dirty);
        for (int i = 0; i < count; ++i) {
            const F& p = store[i];
            addVector(p.position);
            addVector(p.velocity);
            addVector(p.size);
            add(p.opacity);
            add(p.life);
            add(p.screenX);
            add(p.screenY);
            add(p.halfWidth);
            add(p.halfHeight);
        }
        for (int l = 0; l < 3; ++l) {
            addPoint(mesh[l].capCenter);
            for (const auto& s : mesh[l].capRim) {
                addPoint(s);
            }
            for (const auto& ring : mesh[l].rings) {
                for (const auto& s : ring) {
                    addPoint(s);
                }
            }
        }
    }
};

uint64_t sceneChecksum() {
    Checksum c;
    c.addState(particles, particleCount, emitClock, randomState, cameraAngle, logsDirty, logMeshes);
    return c.h;
}

uint64_t plainChecksum() {
    Checksum c;
    c.addState(plain::flames, plain::flameCount, plain::emitClock, plain::randomState,
               plain::cameraAngle, plain::logsDirty, plain::meshes);
    return c.h;
}

// A run: step lengths, the keys pressed at given steps, and how fast scene time runs.
struct StepRun {
    const char* what;
    int steps;
    float (*step)(int i);                      // the length of step i
    int spaceAt, enterAt, enterAgainAt, escAt; // -1: never
    double timeRate;                           // scene time per second of step, as the
                                               // full-store benchmark lights flames faster
};

float sixtyFps(int) {
    return 1.0f / 60.0f;
}
float twoFortyFps(int) {
    return 1.0f / 240.0f;
}
// Frames of 1 to 50 ms from their own generator, some of 0 and some of a long stall.
float ragged(int i) {
    if (i == 700) {
        return 3.5f;
    }
    if (i == 1400) {
        return 100000.0f;
    }
    const uint32_t r = (uint32_t(i) * 2654435761u) >> 16;
    return r % 41 == 0 ? 0.0f : float(double(r % 500) * 0.0001 + 0.001);
}

const StepRun runs[] = {
    {"steady fire at 60 fps, camera turning", 3000, sixtyFps, 1, -1, -1, -1, 1.0},
    {"full store at 240 fps, flames lit five times as fast", 3000, twoFortyFps, -1, -1, -1, -1,
     5.0},
    {"ragged frames, pause, turning, stalls, water", 2500, ragged, 200, 400, 600, 1900, 1.0},
};

TEST(PlainSceneStep, GivesUpdateScenesStateBitForBitAfterEveryStep) {
    for (const StepRun& run : runs) {
        restartScene();
        plain::reset();
        float time = 0.0f, plainTime = 0.0f;
        int maxCount = 0;
        for (int i = 1; i <= run.steps; ++i) {
            if (i == run.spaceAt) {
                rotating = plain::rotating = 1;
            }
            if (i == run.enterAt || i == run.enterAgainAt) {
                animating = plain::animating = animating ? 0 : 1;
            }
            if (i == run.escAt) {
                extinguishing = plain::extinguishing = 1;
            }
            const float dt = run.step(i);
            time = float(double(time) + double(dt) * run.timeRate);
            plainTime = float(double(plainTime) + double(dt) * run.timeRate);
            updateScene(time, dt);
            plain::update(plainTime, dt);
            maxCount = particleCount > maxCount ? particleCount : maxCount;
            ASSERT_EQ(plainChecksum(), sceneChecksum())
                << run.what << ": the two steps part at step " << i << " (" << particleCount
                << " and " << plain::flameCount << " flames)";
        }
        EXPECT_GT(maxCount, 250) << run.what << ": the run has a fire to compare";
    }
}

} // namespace
