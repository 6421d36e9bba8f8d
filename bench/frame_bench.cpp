// One frame on Mesa's software OpenGL, headless at 640x480: renderFrame at the steady fire and
// at a full store, beside clear and swap alone and beside the same vertices drawn from client
// vertex arrays. Every iteration ends with the swap and glFinish, so the rasterising counts.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1 // glMultiDrawArrays (OpenGL 1.4), for the comparison only
#include <GL/gl.h>

#include "app/window_proc.h"
#include "bench/fire_states.h"
#include "bench/statistics.h"
#include "platform/platform.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/log_mesh.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"
#include "testing/headless_window.h"

namespace {

// The program's window through the platform layer, with the program's own window procedure
// (pixel format, context, viewport) and the renderer set up; null when it cannot be made.
HWND openWindow() {
    static HWND window = nullptr;
    if (window) {
        return window;
    }
    preferOffscreenVideo();
    window = openHeadlessWindow("EmberletBench", windowProc, "Emberlet", 640, 480);
    if (!window) {
        return nullptr;
    }
    mainWindow = window;
    initRenderer();
    return window;
}

bool ready(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no OpenGL window");
        return false;
    }
    return true;
}

// The frame clock as the paint event sets it, at the benchmarks' frame time.
void advanceClock() {
    elapsed = float(double(elapsed) + double(StepSeconds));
    frameDelta = StepSeconds;
}

void showFrame() {
    SwapBuffers(deviceContext);
    glFinish();
}

void setCounters(benchmark::State& state, double flames) {
    state.counters["flames"] = flames;
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The scene steps inside renderFrame continue the fire that the set-up started.
void startSteady() {
    startSteadyFire();
    sceneTime = sceneClock;
}
void restoreFull() {
    restoreFullStore();
    sceneTime = sceneClock;
}

// Frames drawn by drawFrame and shown, from the steady fire on, or each from the full store
// again (its restoring not timed).
enum class Start { SteadyFire, FullStore };
void measureFrames(benchmark::State& state, void (*drawFrame)(), Start start) {
    if (!ready(state)) {
        return;
    }
    if (start == Start::FullStore) {
        startFullStore();
    } else {
        startSteady();
    }
    long flames = 0;
    for (auto _ : state) {
        if (start == Start::FullStore) {
            state.PauseTiming();
            restoreFull();
            state.ResumeTiming();
        }
        advanceClock();
        drawFrame();
        showFrame();
        flames += particleCount;
    }
    setCounters(state, double(flames) / double(state.iterations()));
}

void BM_RenderFrame_Steady(benchmark::State& state) {
    measureFrames(state, renderFrame, Start::SteadyFire);
}
BENCHMARK(BM_RenderFrame_Steady)->UseRealTime()->ComputeStatistics("min", fastest);

void BM_RenderFrame_FullStore(benchmark::State& state) {
    measureFrames(state, renderFrame, Start::FullStore);
}
BENCHMARK(BM_RenderFrame_FullStore)->UseRealTime()->ComputeStatistics("min", fastest);

// The floor of a frame: the clear and the swap, in the same context.
void BM_ClearAndSwap(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        showFrame();
    }
    setCounters(state, 0.0);
}
BENCHMARK(BM_ClearAndSwap)->UseRealTime()->ComputeStatistics("min", fastest);

// ---- the same frame from client vertex arrays ----

// Logs: 3 fans of 10 vertices, then 12 strips of 18; flames: one fan of 8 per flame.
constexpr int CapVertices = 1 + RimPointCount;
constexpr int StripVertices = 2 * RimPointCount;
constexpr int StripCount = (RingCount - 1) * LogCount;
float logXyz[(LogCount * CapVertices + StripCount * StripVertices) * 3];
float logRgb[(LogCount * CapVertices + StripCount * StripVertices) * 3];
GLint capFirst[LogCount], stripFirst[StripCount];
GLsizei capCount[LogCount], stripCount[StripCount];
constexpr int FlameVertices = 8;
float flameXy[MaxParticles * FlameVertices * 2];
float flameRgba[MaxParticles * FlameVertices * 4];
GLint flameFirst[MaxParticles];
GLsizei flameCount[MaxParticles];

int putLogVertex(int n, const ScreenVertex& v, int shade) {
    logXyz[n * 3] = v.x;
    logXyz[n * 3 + 1] = v.y;
    logXyz[n * 3 + 2] = v.depth;
    for (int c = 0; c < 3; ++c) {
        logRgb[n * 3 + c] = logShades[shade][c];
    }
    return n + 1;
}

// The log vertices in the order and with the colours that renderFrame gives them.
void fillLogArrays() {
    int n = 0;
    for (int p = 0; p < LogCount; ++p) {
        capFirst[p] = n;
        capCount[p] = CapVertices;
        n = putLogVertex(n, logMeshes[p].capCenter, 0);
        for (int k = 0; k < RimPointCount; ++k) {
            n = putLogVertex(n, logMeshes[p].capRim[k], k);
        }
    }
    for (int s = 0; s < RingCount - 1; ++s) {
        for (int p = 0; p < LogCount; ++p) {
            stripFirst[s * LogCount + p] = n;
            stripCount[s * LogCount + p] = StripVertices;
            for (int k = 0; k < RimPointCount; ++k) {
                n = putLogVertex(n, logMeshes[p].rings[s][k], k);
                n = putLogVertex(n, logMeshes[p].rings[s + 1][k], k);
            }
        }
    }
}

// Each flame's hexagon, with the corners drawFlame draws.
void fillFlameArrays(int count) {
    for (int i = 0; i < count; ++i) {
        const Particle& f = particles[i];
        const FlameHexagon h = flameHexagon(f.screenX, f.screenY, f.halfWidth, f.halfHeight);
        const float x = f.screenX, y = f.screenY;
        const float corners[FlameVertices][2] = {{x, y},
                                                 {h.left, y},
                                                 {h.innerLeft, h.top},
                                                 {h.innerRight, h.top},
                                                 {h.right, y},
                                                 {h.innerRight, h.bottom},
                                                 {h.innerLeft, h.bottom},
                                                 {h.left, y}};
        float* xy = &flameXy[i * FlameVertices * 2];
        float* rgba = &flameRgba[i * FlameVertices * 4];
        for (int v = 0; v < FlameVertices; ++v) {
            xy[v * 2] = corners[v][0];
            xy[v * 2 + 1] = corners[v][1];
            rgba[v * 4] = 1.0f;
            rgba[v * 4 + 1] = v == 0 ? 1.0f : 0.0f;
            rgba[v * 4 + 2] = 0.0f;
            rgba[v * 4 + 3] = v == 0 ? f.opacity : 0.0f;
        }
        flameFirst[i] = i * FlameVertices;
        flameCount[i] = FlameVertices;
    }
}

// renderFrame's scene step and drawing, with one glMultiDrawArrays for the log caps, one for
// the log strips and one for the flames in place of the immediate-mode calls.
void vertexArrayFrame() {
    stepScene(frameDelta);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    fillLogArrays();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glVertexPointer(3, GL_FLOAT, 0, logXyz);
    glColorPointer(3, GL_FLOAT, 0, logRgb);
    glMultiDrawArrays(GL_TRIANGLE_FAN, capFirst, capCount, LogCount);
    glMultiDrawArrays(GL_QUAD_STRIP, stripFirst, stripCount, StripCount);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    const int count = particleCount;
    fillFlameArrays(count);
    glEnable(GL_BLEND);
    glVertexPointer(2, GL_FLOAT, 0, flameXy);
    glColorPointer(4, GL_FLOAT, 0, flameRgba);
    glMultiDrawArrays(GL_TRIANGLE_FAN, flameFirst, flameCount, count);
    glDisable(GL_BLEND);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void BM_VertexArrays_Steady(benchmark::State& state) {
    measureFrames(state, vertexArrayFrame, Start::SteadyFire);
}
BENCHMARK(BM_VertexArrays_Steady)->UseRealTime()->ComputeStatistics("min", fastest);

void BM_VertexArrays_FullStore(benchmark::State& state) {
    measureFrames(state, vertexArrayFrame, Start::FullStore);
}
BENCHMARK(BM_VertexArrays_FullStore)->UseRealTime()->ComputeStatistics("min", fastest);

} // namespace

// The window is opened first, so that the context printed before the runs names the renderer.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (openWindow()) {
        benchmark::AddCustomContext("GL_RENDERER",
                                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        benchmark::AddCustomContext("GL_VERSION",
                                    reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
