// Replays many simulated hours of frames at fixed frame rates through the frame's scene step
// and reports, period by period (an hour unless asked), the flames lit per second and the
// camera's speed.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/particles.h"
#include "scene/random.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"
#include "testing/scene_start.h"

namespace {

constexpr double FullTurn = 6.283185307179586;
constexpr double FlameRate = 100.0;            // one flame per 0.01 s slot
constexpr double CameraRate = FullTurn / 10.0; // one turn in 10 s
constexpr int MaxPeriods = 1000;
constexpr int MaxRates = 8;

struct PeriodFigures {
    double flamesPerSecond;
    double cameraPerSecond; // radians
    double scenePerSecond;  // scene seconds per second
};

struct Options {
    double minutes = 24 * 60;
    double period = 60; // minutes per line of the report
    int rateCount = 0;
    double rates[MaxRates] = {};
    double tolerance = -1.0; // percent; below 0, no check
};

void usage() {
    std::fprintf(
        stderr,
        "usage: long_run [--minutes N] [--period N] [--fps RATE]... [--check PERCENT]\n"
        "  --minutes N      simulated minutes to replay (default 1440, a day)\n"
        "  --period N       minutes per line of the report (default 60, at most %d lines)\n"
        "  --fps RATE       frames a second, one replay each (default 1000 and 5000)\n"
        "  --check PERCENT  exit with status 1 if a period is further off than that\n",
        MaxPeriods);
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) {
            return false;
        }
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        if (end == value || *end != '\0' || !(number > 0.0)) {
            return false;
        }
        if (std::strcmp(argv[i], "--minutes") == 0) {
            options.minutes = number;
        } else if (std::strcmp(argv[i], "--period") == 0) {
            options.period = number;
        } else if (std::strcmp(argv[i], "--fps") == 0 && options.rateCount < MaxRates) {
            options.rates[options.rateCount++] = number;
        } else if (std::strcmp(argv[i], "--check") == 0) {
            options.tolerance = number;
        } else {
            return false;
        }
        ++i;
    }
    if (options.rateCount == 0) {
        options.rates[options.rateCount++] = 1000.0;
        options.rates[options.rateCount++] = 5000.0;
    }
    return options.minutes / options.period <= MaxPeriods;
}

// Minutes of frames at one rate, with the fire burning and the camera turning, each through the
// frame's own scene step: the scaled step, the scene clock and its rebase, updateScene.
int periodCount(const Options& options) {
    return int(std::ceil(options.minutes / options.period - 1e-9));
}

void replay(double framesPerSecond, const Options& options, PeriodFigures* figures) {
    restartScene();
    timeScale = 1.0f;
    rotating = 1;
    const float delta = float(1.0 / framesPerSecond);
    const long framesInAll = std::lround(framesPerSecond * options.minutes * 60.0);
    const long framesPerPeriod = std::lround(framesPerSecond * options.period * 60.0);
    const int periods = periodCount(options);
    for (int period = 0; period < periods; ++period) {
        const long frames = std::min(framesPerPeriod, framesInAll - period * framesPerPeriod);
        long lit = 0;
        double turned = 0.0, advanced = 0.0;
        for (long frame = 0; frame < frames; ++frame) {
            // The store is emptied before each frame. A steady fire holds about 300 flames, far
            // below the cap, so the emission runs alike; ageing them would make a day of frames
            // take hours to replay.
            particleCount = 0;
            const float angleBefore = cameraAngle, timeBefore = sceneTime;
            stepScene(delta);
            lit += particleCount;
            const double turn = double(cameraAngle) - double(angleBefore);
            turned += turn < 0.0 ? turn + FullTurn : turn;
            double advance = double(sceneTime) - double(timeBefore);
            while (advance < 0.0) {
                advance += double(SceneClockRebase);
            }
            advanced += advance;
        }
        const double seconds = double(frames) / framesPerSecond;
        figures[period] = {double(lit) / seconds, turned / seconds, advanced / seconds};
    }
}

double offPercent(double value, double target) {
    return (value / target - 1.0) * 100.0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }

    // One process per frame rate, all at once; the figures come back through shared memory.
    const size_t bytes = sizeof(PeriodFigures) * MaxPeriods * MaxRates;
    void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("long_run: mmap");
        return 2;
    }
    PeriodFigures* figures = static_cast<PeriodFigures*>(shared);
    pid_t children[MaxRates];
    for (int r = 0; r < options.rateCount; ++r) {
        children[r] = fork();
        if (children[r] == 0) {
            replay(options.rates[r], options, figures + r * MaxPeriods);
            _exit(0);
        }
        if (children[r] < 0) {
            std::perror("long_run: fork");
            return 2;
        }
    }
    bool replayed = true;
    for (int r = 0; r < options.rateCount; ++r) {
        int status = 0;
        replayed = waitpid(children[r], &status, 0) == children[r] && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0 && replayed;
    }
    if (!replayed) {
        std::fprintf(stderr, "long_run: a replay did not finish\n");
        return 2;
    }

    std::printf("scene clock kept below %g s (moved back in steps of %g s)\n",
                double(SceneClockLimit), double(SceneClockRebase));
    double worst = 0.0;
    for (int r = 0; r < options.rateCount; ++r) {
        std::printf("\n%g frames a second, %g simulated minutes:\n", options.rates[r],
                    options.minutes);
        std::printf("  minute   flames/s  (off %%)   camera rad/s  (off %%)   scene s/s\n");
        for (int period = 0; period < periodCount(options); ++period) {
            const PeriodFigures& f = figures[r * MaxPeriods + period];
            const double flamesOff = offPercent(f.flamesPerSecond, FlameRate);
            const double cameraOff = offPercent(f.cameraPerSecond, CameraRate);
            const double end = std::fmin(options.minutes, (period + 1) * options.period);
            std::printf("  %6g  %9.4f  (%+.3f)   %11.7f  (%+.3f)   %.6f\n", end, f.flamesPerSecond,
                        flamesOff, f.cameraPerSecond, cameraOff, f.scenePerSecond);
            worst = std::fmax(worst, std::fmax(std::fabs(flamesOff), std::fabs(cameraOff)));
        }
    }
    std::printf("\nworst period: %.3f %% off\n", worst);
    if (options.tolerance >= 0.0 && !(worst <= options.tolerance)) {
        std::printf("more than %g %% off\n", options.tolerance);
        return 1;
    }
    return 0;
}
