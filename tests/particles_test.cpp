// Flame simulation: emission slots and late births, ageing with death by swap-with-last, the
// pause, the water on the fire, the store's cap and the catch-up of missed slots.
#include "scene/particles.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "scene/random.h"
#include "scene/scene_state.h"
#include "tests/scene_fixture.h"

namespace {

constexpr size_t WorldBytes = offsetof(Particle, screenX); // position .. life

bool sameWorldState(const Particle& a, const Particle& b) {
    return std::memcmp(&a, &b, WorldBytes) == 0;
}

// A flame in mid-life rising at 0.5 with opacity 0.2, its radii the scene's shape for its
// remaining life: ageing it by no time on its own gives them (and changes nothing else).
// Uses the store's first slot; place() puts the flames a test wants there.
Particle flame(float life, float height) {
    Particle p;
    std::memset(&p, 0, sizeof p);
    p.position = Vector(0.25f, 5.0f, height);
    p.velocity = Vector(0.0f, 0.0f, 0.5f);
    p.size = Vector(1.0f, 1.0f, 1.0f);
    p.opacity = 0.2f;
    p.life = life;
    particles[0] = p;
    particleCount = 1;
    ageParticles(0.0f, 1.0f);
    if (particleCount == 1) {
        p = particles[0];
    }
    particleCount = 0;
    return p;
}

// What a flame of flame() should hold after some time, worked out by hand (tolerance 1e-6).
struct Expected {
    double life, velocityZ, positionZ, sizeX, sizeZ, opacity;
};

void expectFlame(const Particle& got, const Expected& want, const std::string& what) {
    EXPECT_NEAR(got.life, want.life, 1e-6) << what << ": life";
    EXPECT_NEAR(got.velocity.z, want.velocityZ, 1e-6) << what << ": velocity.z";
    EXPECT_NEAR(got.position.z, want.positionZ, 1e-6) << what << ": position.z";
    EXPECT_NEAR(got.size.x, want.sizeX, 1e-6) << what << ": size.x";
    EXPECT_NEAR(got.size.z, want.sizeZ, 1e-6) << what << ": size.z";
    EXPECT_NEAR(got.opacity, want.opacity, 1e-6) << what << ": opacity";
    EXPECT_EQ(got.position.x, 0.25f) << what << ": flames only rise";
    EXPECT_EQ(got.position.y, 5.0f) << what << ": flames only rise";
    EXPECT_EQ(got.velocity.x, 0.0f) << what << ": flames only rise";
    EXPECT_EQ(got.size.y, 1.0f) << what;
}

class Particles : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        time = 0.0f;
    }

    // One frame as the renderer drives it: the scene time grows by exactly dt.
    void step(float dt) {
        time = float(double(time) + dt);
        updateScene(time, dt);
    }

    // Puts the given flames in the store, with the emission clock caught up to `now`.
    void place(std::initializer_list<Particle> flames, float now) {
        particleCount = 0;
        for (const Particle& p : flames) {
            particles[particleCount++] = p;
        }
        time = now;
        emitClock = now;
    }

    float time = 0.0f;
};

TEST_F(Particles, FirstStepLightsOneFlameOnLogOneFromFiveRandomValues) {
    updateScene(0.02f, 0.02f);
    ASSERT_EQ(particleCount, 1) << "0.02 - 0.01 in floats is just below the double 0.01";
    const Particle& p = particles[0];
    EXPECT_NEAR(p.position.x, -0.357, 0.0005);
    EXPECT_NEAR(p.position.y, 4.79, 0.005);
    EXPECT_EQ(p.position.z, -1.5f) << "lit at the height of fireCenter";
    EXPECT_EQ(p.position.w, 1.0f);
    EXPECT_EQ(p.life, 2.99f) << "slot at 0.01, lit at 0.02";
    EXPECT_NEAR(p.size.x, 0.674, 0.0005);
    EXPECT_EQ(p.size.y, 1.0f);
    EXPECT_NEAR(p.size.z, 0.0526, 0.00005);
    EXPECT_EQ(p.opacity, 0.35f);
    EXPECT_EQ(p.velocity.z, 0.25f) << "newborn flames are not accelerated";
    EXPECT_NEAR(p.screenX, -0.149, 0.0005);
    EXPECT_NEAR(p.screenY, -0.626, 0.0005);
    EXPECT_NEAR(p.halfWidth, 0.282, 0.0005);
    EXPECT_NEAR(p.halfHeight, 0.0219, 0.00005);
    EXPECT_EQ(emitClock, 0.01f);
    // Log 1 (raw 19169), at the fraction r of its axis from fireCenter.
    const double r = (double(p.position.x) - fireCenter.x) / logs[1].axis.x;
    EXPECT_NEAR(r, -0.105, 0.0005) << "spawn offset along log 1";
    EXPECT_NEAR(p.position.y, fireCenter.y + r * logs[1].axis.y, 1e-6) << "on log 1";
    randomState = 1u;
    for (int i = 0; i < 5; ++i) {
        randomRaw();
    }
    const uint32_t afterFive = randomState;
    restartScene();
    updateScene(0.02f, 0.02f);
    EXPECT_EQ(randomState, afterFive) << "the first flame takes exactly five raw values";
}

TEST_F(Particles, LightsOneFlamePerSlotAndCatchesUp) {
    const float steps[] = {0.016f, 0.0f, 0.033f, 0.001f, 0.05f, 0.0099f, 0.1f, 0.017f};
    int lit = 0;
    while (time < 2.5f) {
        for (float dt : steps) {
            const int before = particleCount;
            step(dt);
            lit += particleCount - before;
            const double behind = double(time) - double(emitClock);
            ASSERT_GE(behind, 0.0) << "the clock never runs ahead of the scene, time " << time;
            ASSERT_LT(behind, 0.01) << "every slot passed is lit, time " << time;
        }
    }
    EXPECT_NEAR(lit, time / 0.01, 1.0) << "one flame per 0.01 s over " << time << " s";
    EXPECT_EQ(particleCount, lit) << "no flame older than 3 s yet";
}

TEST_F(Particles, LateFlamesGetTheRestOfTheirSlotsLife) {
    updateScene(0.05f, 0.05f);
    ASSERT_GE(particleCount, 4);
    float slot = 0.0f;
    for (int i = 0; i < particleCount; ++i) {
        slot = float(double(slot) + double(0.01f));
        const Particle& p = particles[i];
        EXPECT_EQ(p.life, float((double(slot) + 3.0) - 0.05f)) << "flame " << i;
        EXPECT_NEAR(p.life, 2.96 + 0.01 * i, 1e-6) << "flame " << i << " lit for slot " << slot;
        EXPECT_EQ(p.velocity.z, 0.25f) << "flame " << i << " is not aged in its birth step";
        EXPECT_EQ(p.position.z, -1.5f) << "flame " << i << " is not moved in its birth step";
        EXPECT_EQ(p.opacity, 0.35f) << "flame " << i << " is not faded in its birth step";
        EXPECT_LE(std::fabs(double(p.position.x) - fireCenter.x), 0.45 * 4.0) << "flame " << i;
    }
}

// The shape of a flame by its remaining life: 0.4 sin(pi life / 3) + 0.67 wide and
// 0.768 (1 - life / 3) + 0.05 high, flat and wide at birth, tall at the end.
TEST_F(Particles, RadiiFollowTheRemainingLife) {
    const struct {
        float life;
        double sizeX, sizeZ;
    } cases[] = {
        {3.0f, 0.67, 0.05},        {1.5f, 1.07, 0.434}, {1.0f, 1.0164102, 0.562},
        {0.75f, 0.9528427, 0.626}, {0.5f, 0.87, 0.69},
    };
    for (const auto& c : cases) {
        const Particle p = flame(c.life, -1.0f);
        EXPECT_NEAR(p.size.x, c.sizeX, 1e-6) << "life " << c.life;
        EXPECT_NEAR(p.size.z, c.sizeZ, 1e-6) << "life " << c.life;
        EXPECT_EQ(p.size.y, 1.0f) << "life " << c.life;
    }
}

// A step of dt takes dt of life, adds dt to the rising speed (buoyancy 1), moves the flame by
// the new speed times dt, fades it by 0.2^dt and shapes it for the life left.
TEST_F(Particles, SurvivorsAgeRiseAndFadeByTheirStep) {
    const struct {
        float dt;
        Expected want;
    } cases[] = {
        {0.25f, {0.75, 0.75, -0.8125, 0.9528427, 0.626, 0.1337481}},
        {0.5f, {0.5, 1.0, -0.5, 0.87, 0.69, 0.0894427}},
        {0.0f, {1.0, 0.5, -1.0, 1.0164102, 0.562, 0.2}},
    };
    for (const auto& c : cases) {
        place({flame(1.0f, -1.0f)}, 1.0f);
        extinguishing = 1;
        step(c.dt);
        ASSERT_EQ(particleCount, 1);
        expectFlame(particles[0], c.want, "after a step of " + std::to_string(c.dt));
    }
}

TEST_F(Particles, ZeroStepKeepsFlamesAndStillLights) {
    place({flame(1.0f, -1.0f), flame(2.0f, -0.5f)}, 0.5f);
    const Particle before0 = particles[0], before1 = particles[1];
    emitClock = 0.46f; // four slots behind
    updateScene(0.5f, 0.0f);
    EXPECT_TRUE(sameWorldState(particles[0], before0)) << "dt 0 changes no flame (fade is 1)";
    EXPECT_TRUE(sameWorldState(particles[1], before1)) << "dt 0 changes no flame (fade is 1)";
    EXPECT_GE(particleCount, 5) << "the missed slots are lit in a step of 0";
    EXPECT_LT(double(0.5f) - emitClock, 0.01);
}

TEST_F(Particles, DeathInTheMiddleAgesTheMovedFlameOnce) {
    const Particle a = flame(1.0f, -1.0f), b = flame(0.005f, -0.8f), c = flame(2.0f, -0.6f);
    place({a, b, c}, 1.0f);
    extinguishing = 1;
    step(0.01f);
    ASSERT_EQ(particleCount, 2) << "b dies";
    expectFlame(particles[0], {0.99, 0.51, -0.9949, 1.0142968, 0.56456, 0.1968069}, "a, in place");
    // Aged twice it would have 1.98 s of life left; not aged, 2.
    expectFlame(particles[1], {1.99, 0.51, -0.5949, 1.0184855, 0.30856, 0.1968069},
                "c, moved into b's slot, aged once");
}

TEST_F(Particles, DeathAtLifeZeroAndBelow) {
    struct Case {
        float life, dt;
        bool survives;
    };
    const Case cases[] = {
        {0.25f, 0.25f, false},                      // exactly 0 dies
        {0.25f, 0.5f, false},                       // below 0 dies
        {0.0f, 0.0f, false},                        // already 0, step 0
        {std::nextafter(0.25f, 1.0f), 0.25f, true}, // just above 0 lives
        {0.5f, 0.25f, true},
    };
    for (const Case& c : cases) {
        place({flame(c.life, -1.0f)}, 1.0f);
        extinguishing = 1;
        step(c.dt);
        EXPECT_EQ(particleCount, c.survives ? 1 : 0)
            << "life " << c.life << " after a step of " << c.dt;
        if (c.survives) {
            EXPECT_GT(particles[0].life, 0.0f);
        }
    }
}

TEST_F(Particles, EveryFlameDyingInOneStepEmptiesTheStore) {
    place({flame(0.1f, -1.0f), flame(2.0f, -0.9f), flame(0.2f, -0.8f), flame(0.05f, -0.7f)}, 1.0f);
    extinguishing = 1;
    step(0.3f);
    ASSERT_EQ(particleCount, 1) << "three die, one of them the last live flame";
    expectFlame(particles[0], {1.7, 0.8, -0.66, 1.0612590, 0.3828, 0.1234068},
                "the survivor (2 s, at -0.9), moved to slot 0");
    step(2.0f);
    EXPECT_EQ(particleCount, 0) << "the last flame dies onto itself";
}

TEST_F(Particles, PauseFreezesFlamesAndKeepsTheEmissionPhase) {
    for (int i = 0; i < 100; ++i) {
        step(0.016f);
    }
    const int count = particleCount;
    static Particle frozen[MaxParticles];
    std::memcpy(frozen, particles, sizeof particles);
    const double behind = double(time) - double(emitClock);

    animating = 0;
    rotating = 1;
    const float pauseSteps[] = {0.016f, 0.5f, 0.0f, 0.033f, 1.0f};
    for (int round = 0; round < 10; ++round) {
        for (float dt : pauseSteps) {
            const float clockBefore = emitClock;
            step(dt);
            ASSERT_EQ(emitClock, float(double(clockBefore) + dt)) << "the clock follows time";
        }
    }
    ASSERT_EQ(particleCount, count) << "no flame lit or lost while paused";
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(sameWorldState(particles[i], frozen[i])) << "flame " << i << " changed";
    }
    EXPECT_NE(particles[0].screenX, frozen[0].screenX) << "frozen flames are still projected";
    EXPECT_NEAR(double(time) - double(emitClock), behind, 1e-4) << "the emission phase is kept";

    animating = 1;
    step(0.016f);
    EXPECT_LE(particleCount - count, 2) << "no burst of flames after resuming";
    const int afterResume = particleCount;
    for (int i = 0; i < 50; ++i) {
        step(0.016f);
    }
    EXPECT_NEAR(particleCount - afterResume, 80, 2) << "the same rate as before the pause";
}

TEST_F(Particles, WaterLightsNothingAndTheFireDiesWithinThreeSeconds) {
    for (int i = 0; i < 200; ++i) {
        step(0.016f);
    }
    ASSERT_GT(particleCount, 150);
    extinguishing = 1;
    double animated = 0.0;
    int previous = particleCount;
    while (animated < 2.9) {
        step(0.016f);
        animated += 0.016f;
        ASSERT_LE(particleCount, previous) << "no flame is lit once there is water";
        previous = particleCount;
        if (animated > 1.0 && animated < 1.2) {
            animating = 0; // a pause keeps the flames
            step(0.5f);
            EXPECT_EQ(particleCount, previous) << "paused flames stay";
            animating = 1;
        }
    }
    EXPECT_GT(particleCount, 0) << "the youngest flames live nearly 3 s";
    while (animated < 3.0 + 0.016) {
        step(0.016f);
        animated += 0.016f;
    }
    EXPECT_EQ(particleCount, 0) << "every flame has died after 3 s of animated time";
}

TEST_F(Particles, FullStoreLeavesTheClockBehindAndCatchesUp) {
    const Particle midLife = flame(2.0f, -1.0f);
    particleCount = 0;
    for (int i = 0; i < MaxParticles; ++i) {
        particles[particleCount++] = midLife;
    }
    emitClock = 0.0f;
    time = 0.0f;
    step(0.5f);
    ASSERT_EQ(particleCount, MaxParticles);
    EXPECT_EQ(emitClock, 0.0f) << "a full store lights nothing and the clock stays behind";

    particles[5].life = 0.1f;
    particles[700].life = 0.2f;
    step(0.25f);
    ASSERT_EQ(particleCount, MaxParticles) << "two died, two missed slots lit at once";
    const float slot1 = 0.01f, slot2 = float(double(slot1) + double(0.01f));
    EXPECT_EQ(emitClock, slot2);
    EXPECT_EQ(particles[1022].life, float((double(slot1) + 3.0) - 0.75f)) << "oldest missed slot";
    EXPECT_EQ(particles[1023].life, float((double(slot2) + 3.0) - 0.75f));
    EXPECT_EQ(particles[5].life, 1.25f) << "the last flame moved into slot 5 and was aged";
}

// ---- Long gaps: slots more than a life old light nothing ----

// Where `count` flames lit one after another from the generator state `from` stand: a fresh
// fire that lights them slot by slot, each with life left.
void lightInARow(uint32_t from, int count, Vector* out) {
    restartScene();
    randomState = from;
    for (int slot = 1; slot <= count; ++slot) {
        emitParticles(float(0.01 * slot + 0.005)); // one slot each, every one with life left
    }
    for (int i = 0; i < particleCount && i < count; ++i) {
        out[i] = particles[i].position;
    }
}

class LongGap : public Particles, public ::testing::WithParamInterface<float> {};

TEST_P(LongGap, LightsOnlyTheSlotsOfTheLastThreeSeconds) {
    const float gap = GetParam();
    for (int i = 0; i < 100; ++i) {
        step(0.016f);
    }
    ASSERT_GT(particleCount, 150);
    const uint32_t drawsFrom = randomState;
    step(gap);

    // Every flame from before the gap died; the store holds the new ones in slot order.
    EXPECT_NEAR(particleCount, 300, 2) << "one flame per 0.01 s of the last 3 s";
    ASSERT_GT(particleCount, 0);
    // Lives are exact, so the first flame gives its slot back exactly.
    double slot = double(particles[0].life) + double(time) - 3.0;
    EXPECT_LE(particles[0].life, 0.0101f) << "the oldest live slot is the first after the dead";
    for (int i = 0; i < particleCount; ++i) {
        const Particle& p = particles[i];
        ASSERT_GT(p.life, 0.0f) << "flame " << i << " was born dead";
        ASSERT_EQ(p.life, float((slot + 3.0) - double(time))) << "flame " << i << "'s slot life";
        slot = double(float(slot + double(0.01f)));
    }
    EXPECT_EQ(double(emitClock), double(float(slot - double(0.01f)))) << "the last slot used";
    const double behind = double(time) - double(emitClock);
    EXPECT_GE(behind, 0.0);
    EXPECT_LT(behind, 0.01) << "every slot is used or passed over";

    // Passed-over slots draw nothing: the new flames stand where the same number lit in a row
    // from the same generator state stand, and the generator is where that leaves it.
    const uint32_t drawsTo = randomState;
    const int lit = particleCount;
    static Vector after[MaxParticles], inARow[MaxParticles];
    for (int i = 0; i < lit; ++i) {
        after[i] = particles[i].position;
    }
    static Particle kept[MaxParticles];
    std::memcpy(kept, particles, sizeof particles);
    const float keptClock = emitClock, keptTime = time;
    lightInARow(drawsFrom, lit, inARow);
    ASSERT_EQ(particleCount, lit) << "the fresh fire lit as many";
    for (int i = 0; i < lit; ++i) {
        ASSERT_EQ(after[i].x, inARow[i].x) << "flame " << i;
        ASSERT_EQ(after[i].y, inARow[i].y) << "flame " << i;
    }
    EXPECT_EQ(randomState, drawsTo) << "no draws for the slots passed over";
    std::memcpy(particles, kept, sizeof particles);
    particleCount = lit;
    randomState = drawsTo;
    emitClock = keptClock;
    time = keptTime;

    // The fire goes on at its usual rate: the flames of the next half second have most life.
    for (int i = 0; i < 50; ++i) {
        step(0.01f);
    }
    int young = 0;
    for (int i = 0; i < particleCount; ++i) {
        young += particles[i].life > 2.5f ? 1 : 0;
    }
    EXPECT_NEAR(young, 50, 2) << "one flame per slot after the gap";
    EXPECT_NEAR(particleCount, 300, 2) << "a steady fire";
}

INSTANTIATE_TEST_SUITE_P(Gaps, LongGap, ::testing::Values(3.5f, 60.0f, 3600.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::to_string(int(info.param)) + "s";
                         });

TEST_F(Particles, StepJustOverALifeLightsTheSameFlamesAsBefore) {
    // The slots a step of 3 s passes all have life left: nothing is passed over.
    for (int i = 0; i < 100; ++i) {
        step(0.016f);
    }
    const double behind = double(time) - double(emitClock);
    const float gap = float(3.0 - behind + 0.005);
    step(gap);
    EXPECT_NEAR(particles[0].life, 0.005, 1e-4) << "the oldest slot passed is still alive";
    EXPECT_NEAR(particleCount, 300, 1);
}

TEST_F(Particles, WeekLongStepReturnsPromptly) {
    for (int i = 0; i < 100; ++i) {
        step(0.016f);
    }
    const auto start = std::chrono::steady_clock::now();
    step(7.0f * 24 * 3600);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Bounded only against a hang: the cost of the jump is BM_UpdateScene_WeekLongGap's.
    EXPECT_LT(seconds, 10.0) << "millions of dead slots are jumped, not stepped";
    ASSERT_GT(particleCount, 0) << "flames are lit for the last seconds";
    const float resolution = std::nextafter(time, HUGE_VALF) - time;
    for (int i = 0; i < particleCount; ++i) {
        ASSERT_GT(particles[i].life, 0.0f) << "flame " << i;
        ASSERT_LE(particles[i].life, 3.0f + resolution) << "flame " << i;
    }
    const int lit = particleCount;
    step(0.5f);
    EXPECT_GT(particleCount, 0) << "the emission clock still moves";
    EXPECT_LE(lit, 3.0 / 0.01) << "no burst";
}

TEST_F(Particles, ShiftingBothClocksKeepsThePhaseAndTheFlames) {
    for (int i = 0; i < 2000; ++i) {
        step(0.016f); // 32 s: a steady fire
    }
    static Particle before[MaxParticles], unshifted[MaxParticles];
    std::memcpy(before, particles, sizeof particles);
    const int countBefore = particleCount;
    const float clockBefore = emitClock, timeBefore = time;
    const uint32_t drawsBefore = randomState;

    // The same step from the clocks as they are ...
    step(0.1f);
    std::memcpy(unshifted, particles, sizeof particles);
    const int unshiftedCount = particleCount;
    const double unshiftedBehind = double(time) - double(emitClock);
    const uint32_t unshiftedDraws = randomState;

    // ... and from both clocks moved back by 16 s.
    std::memcpy(particles, before, sizeof particles);
    particleCount = countBefore;
    emitClock = clockBefore;
    randomState = drawsBefore;
    shiftSceneClock(16.0);
    EXPECT_EQ(double(emitClock), double(clockBefore) - 16.0) << "the shift is exact";
    time = float(double(timeBefore) - 16.0);
    EXPECT_EQ(double(time) - double(emitClock), double(timeBefore) - double(clockBefore))
        << "the emission phase is kept exactly";
    step(0.1f);

    ASSERT_EQ(particleCount, unshiftedCount) << "the same flames die and are lit";
    EXPECT_EQ(randomState, unshiftedDraws) << "the same draws";
    // Only the slots added after the shift round at the other magnitude: by a few ulps.
    EXPECT_NEAR(double(time) - double(emitClock), unshiftedBehind, 3e-5) << "the phase";
    for (int i = 0; i < particleCount; ++i) {
        const Particle& p = particles[i];
        const Particle& q = unshifted[i];
        ASSERT_EQ(p.position.x, q.position.x) << "flame " << i;
        ASSERT_EQ(p.position.z, q.position.z) << "flame " << i;
        ASSERT_NEAR(p.life, q.life, 3e-5) << "flame " << i;
        ASSERT_EQ(p.screenX, q.screenX) << "flame " << i;
    }
}

} // namespace
