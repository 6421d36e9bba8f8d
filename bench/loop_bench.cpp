// The message loop's own cost per frame with an empty queue (peek, the visibility check and
// invalidate, peek, paint dispatch with a trivial paint) beside the bare SDL_PollEvent calls
// that its peeks make.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app/message_loop.h"
#include "bench/statistics.h"
#include "platform/platform.h"
#include "testing/headless_window.h"

namespace {

long paints = 0;

LRESULT trivialProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++paints;
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A shown window of the platform layer, under the video driver the environment names
// (the offscreen one when none is named).
HWND openWindow() {
    static HWND window = nullptr;
    if (window) {
        return window;
    }
    preferOffscreenVideo();
    window = openHeadlessWindow("EmberletLoopBench", trivialProcedure, "Emberlet", 640, 480);
    return window;
}

// Two passes per frame once the queue is empty: the first finds nothing and invalidates, the
// second takes the paint and dispatches it.
void BM_LoopPassesPerFrame(benchmark::State& state) {
    HWND window = openWindow();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    MSG message = {};
    // Drain what showing the window queued.
    for (int i = 0; i < 100; ++i) {
        messageLoopPass(window, message);
    }
    paints = 0;
    for (auto _ : state) {
        messageLoopPass(window, message);
        messageLoopPass(window, message);
    }
    state.counters["paints_per_frame"] = double(paints) / double(state.iterations());
}
BENCHMARK(BM_LoopPassesPerFrame)->ComputeStatistics("min", fastest);

// What the two peeks of a frame ask of SDL: one poll each, finding no event.
void BM_SdlPollEventTwice(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no window");
        return;
    }
    SDL_Event event;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_PollEvent(&event));
        benchmark::DoNotOptimize(SDL_PollEvent(&event));
    }
    // The CSV report needs the same counters in every run, whichever the interleaving puts first.
    state.counters["paints_per_frame"] = 0.0;
}
BENCHMARK(BM_SdlPollEventTwice)->ComputeStatistics("min", fastest);

} // namespace

// The window is opened first, so that the context printed before the runs names the renderer.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (openWindow()) {
        benchmark::AddCustomContext("SDL video driver", SDL_GetCurrentVideoDriver());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
