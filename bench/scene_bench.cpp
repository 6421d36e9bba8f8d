// The scene step at its three working points (steady fire, turning camera, full store) and
// over a week-long gap, beside
// the floor of the same work (the per-flame arithmetic that no implementation can avoid), and
// beside a plain single-file implementation of the same step at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/fire_states.h"
#include "bench/statistics.h"
#include "geometry/matrix.h"
#include "scene/particles.h"
#include "scene/random.h"
#include "scene/scene_state.h"
#include "testing/plain_scene_step.h"

namespace {

void setFlameCounters(benchmark::State& state, double flamesPerStep) {
    state.counters["flames"] = flamesPerStep;
    // Seconds per flame: total flames handled over the run, inverted into time per flame.
    state.counters["per_flame"] = benchmark::Counter(
        flamesPerStep, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateScene_Steady(benchmark::State& state) {
    startSteadyFire();
    long flames = 0;
    for (auto _ : state) {
        stepFire();
        flames += particleCount;
    }
    setFlameCounters(state, double(flames) / double(state.iterations()));
}
BENCHMARK(BM_UpdateScene_Steady)->ComputeStatistics("min", fastest);

void BM_UpdateScene_Turning(benchmark::State& state) {
    startSteadyFire();
    rotating = 1;
    long flames = 0;
    for (auto _ : state) {
        stepFire();
        flames += particleCount;
    }
    rotating = 0;
    setFlameCounters(state, double(flames) / double(state.iterations()));
}
BENCHMARK(BM_UpdateScene_Turning)->ComputeStatistics("min", fastest);

void BM_UpdateScene_FullStore(benchmark::State& state) {
    startFullStore();
    long flames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreFullStore();
        state.ResumeTiming();
        stepFullStore();
        flames += particleCount;
    }
    setFlameCounters(state, double(flames) / double(state.iterations()));
}
BENCHMARK(BM_UpdateScene_FullStore)->ComputeStatistics("min", fastest);

// One step over a week-long gap (a suspended machine) from the steady fire: the dead emission
// slots are jumped in one go, so the step costs about the lighting of the last three seconds'
// flames, not millions of slots. Each step starts from a fresh steady fire (not timed).
void BM_UpdateScene_WeekLongGap(benchmark::State& state) {
    constexpr double Week = 7.0 * 24.0 * 3600.0;
    long flames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startSteadyFire();
        const float time = float(double(sceneClock) + Week);
        state.ResumeTiming();
        updateScene(time, float(Week));
        flames += particleCount;
    }
    setFlameCounters(state, double(flames) / double(state.iterations()));
}
BENCHMARK(BM_UpdateScene_WeekLongGap)->Iterations(40)->ComputeStatistics("min", fastest);

// ---- beside the plain step ----

// A steady fire at 60 frames a second with the camera turning: four seconds to settle, then
// the measured run of 20,000 steps, the fastest of seven runs interleaved with the plain
// step's. Both start from the same state and compute the same values.
constexpr float PlainStepSeconds = 1.0f / 60.0f;
constexpr int PlainRunSteps = 20000;
constexpr int PlainRunRepetitions = 7;

template <typename Step> float settle(Step step) {
    float time = 0.0f;
    while (time < 4.0f) {
        time = float(double(time) + double(PlainStepSeconds));
        step(time);
    }
    return time;
}

void BM_UpdateScene_Turning60(benchmark::State& state) {
    randomState = 1;
    resetScene();
    float time = settle([](float t) { updateScene(t, PlainStepSeconds); });
    rotating = 1;
    long flames = 0;
    for (auto _ : state) {
        time = float(double(time) + double(PlainStepSeconds));
        updateScene(time, PlainStepSeconds);
        flames += particleCount;
    }
    rotating = 0;
    setFlameCounters(state, double(flames) / double(state.iterations()));
}
BENCHMARK(BM_UpdateScene_Turning60)
    ->Iterations(PlainRunSteps)
    ->Repetitions(PlainRunRepetitions)
    ->ComputeStatistics("min", fastest);

void BM_PlainStep_Turning60(benchmark::State& state) {
    plain::reset();
    float time = settle([](float t) { plain::update(t, PlainStepSeconds); });
    plain::rotating = 1;
    long flames = 0;
    for (auto _ : state) {
        time = float(double(time) + double(PlainStepSeconds));
        plain::update(time, PlainStepSeconds);
        flames += plain::flameCount;
    }
    plain::rotating = 0;
    setFlameCounters(state, double(flames) / double(state.iterations()));
}
BENCHMARK(BM_PlainStep_Turning60)
    ->Iterations(PlainRunSteps)
    ->Repetitions(PlainRunRepetitions)
    ->ComputeStatistics("min", fastest);

// ---- the floor ----

// Per flame, what any implementation of the step must do with the same exact results: the
// life count-down and the death test, the vertical motion (a flame's velocity has no x or y),
// one double sine and the rest of the shape, the fade, one rotation of the position with the
// view offset, and the four divisions of the projection. Each formula is evaluated in double
// and stored in float, as the scene stores it.
struct FloorFlame {
    float px, py, pz, vz;
    float sizeX, sizeZ, opacity, life;
    float screenX, screenY, halfWidth, halfHeight;
};
FloorFlame floorFlames[MaxParticles];

void floorStep(int count, float dt, float fade, const Matrix& m, const Vector& offset) {
    const double pi = double(3.1415927f);
    const double f = 2.0;
    for (int i = 0; i < count; ++i) {
        FloorFlame& p = floorFlames[i];
        p.life = float(double(p.life) - dt);
        if (!(p.life > 0.0f)) {
            p.life = 3.0f; // the floor keeps its flames; a real step would move one here
        }
        p.vz = float(double(p.vz) + double(dt));
        p.pz = float(double(p.pz) + double(float(double(p.vz) * dt)));
        const double life = p.life;
        p.sizeX = float(std::sin(life * pi / 3.0) * 0.4 + 0.67);
        p.sizeZ = float((1.0 - life / 3.0) * 0.768 + 0.05);
        p.opacity = float(double(p.opacity) * fade);

        // The rotated point is stored before the offset is added, as the scene stores it.
        const float rx =
            float((double(p.px) * m.row0.x + double(p.py) * m.row0.y) + double(p.pz) * m.row0.z);
        const float ry =
            float((double(p.px) * m.row1.x + double(p.py) * m.row1.y) + double(p.pz) * m.row1.z);
        const float rz =
            float((double(p.px) * m.row2.x + double(p.py) * m.row2.y) + double(p.pz) * m.row2.z);
        const float qx = float(double(rx) + offset.x);
        const float qy = float(double(ry) + offset.y);
        const float qz = float(double(rz) + offset.z);
        p.screenX = float(f * qx / qy);
        p.screenY = float(f * qz / qy);
        p.halfWidth = float(f * p.sizeX / qy);
        p.halfHeight = float(f * p.sizeZ / qy);
    }
}

void BM_Floor_1024(benchmark::State& state) {
    // The floor works on the flames of the same full store, restored before every step as
    // the full-store step's are, so that both see the same values.
    startFullStore();
    static FloorFlame start[MaxParticles];
    for (int i = 0; i < MaxParticles; ++i) {
        const Particle& p = fullStore.particles[i];
        start[i] =
            FloorFlame{p.position.x, p.position.y, p.position.z, p.velocity.z, p.size.x, p.size.z,
                       p.opacity,    p.life,       0.0f,         0.0f,         0.0f,     0.0f};
    }
    Matrix view;
    view.setRotation(0.0f, 0.0f, cameraAngle);
    Vector turnedCenter(0.0f, 0.0f, 0.0f);
    view.transform(fireCenter, turnedCenter);
    const Vector offset = fireCenter - turnedCenter;
    const float dt = StepSeconds;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(floorFlames, start, sizeof floorFlames);
        state.ResumeTiming();
        // The one power of the step, shared by every flame.
        const float fade = float(std::pow(FadeBase, double(dt)));
        floorStep(MaxParticles, dt, fade, view, offset);
        benchmark::ClobberMemory();
    }
    setFlameCounters(state, MaxParticles);
}
BENCHMARK(BM_Floor_1024)->ComputeStatistics("min", fastest);

} // namespace

BENCHMARK_MAIN();
