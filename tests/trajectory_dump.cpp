// Drives the fire through a long, fixed trajectory (varied steps, pauses, a turning camera,
// water on the fire) and prints checksums of the whole scene state, so that two builds of
// the scene made with different optimisation can be compared byte for byte.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/random.h"
#include "scene/scene_state.h"

namespace {

// 64-bit FNV-1a over raw bytes.
uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The step lengths come from their own generator so that the scene's is left to the scene.
uint32_t stepState = 7u;
float nextStep(int stepIndex) {
    if (stepIndex == 1500) {
        return 3.5f; // longer than a flame's life
    }
    stepState = stepState * 1103515245u + 12345u;
    const uint32_t r = (stepState >> 8) & 0xFFFFu;
    if (r % 37 == 0) {
        return 0.0f;
    }
    if (r % 53 == 0) {
        return 0.25f;
    }
    return float(double(r % 500) * 0.0001 + 0.001); // 1 ms to 51 ms
}

void dumpParticle(const char* name, const Particle& p) {
    uint32_t words[sizeof(Particle) / sizeof(uint32_t)];
    std::memcpy(words, &p, sizeof words);
    std::printf("%s", name);
    for (uint32_t w : words) {
        std::printf(" %08" PRIx32, w);
    }
    std::printf("\n");
}

} // namespace

int main() {
    randomState = 1u;
    resetScene();
    float time = 0.0f;
    uint64_t running = 0xcbf29ce484222325ull;

    constexpr int EscStep = 3450;
    constexpr int StepLimit = 10000;
    for (int i = 1;; ++i) {
        if (i == 300 || i == 1200 || i == 2500 || i == 3100) {
            rotating = rotating ? 0 : 1; // SPACE
        }
        if (i == 500 || i == 700 || i == 1800 || i == 1850 || i == 3500 || i == 3600) {
            animating = animating ? 0 : 1; // ENTER
        }
        if (i == EscStep) {
            extinguishing = 1; // ESC
        }
        const float dt = nextStep(i);
        time = float(double(time) + dt);
        updateScene(time, dt);

        uint64_t h = hashBytes(0xcbf29ce484222325ull, particles, sizeof(Particle) * particleCount);
        h = hashBytes(h, logMeshes, sizeof logMeshes);
        const float state[] = {emitClock, cameraAngle, time};
        h = hashBytes(h, state, sizeof state);
        h = hashBytes(h, &particleCount, sizeof particleCount);
        running = hashBytes(running, &h, sizeof h);

        const bool fireOut = extinguishing && particleCount == 0;
        if (i % 100 == 0 || fireOut) {
            std::printf("step %d count %d time %08" PRIx32 " clock %08" PRIx32 " angle %08" PRIx32
                        " state %016" PRIx64 " running %016" PRIx64 "\n",
                        i, particleCount, bits(time), bits(emitClock), bits(cameraAngle), h,
                        running);
        }
        if (i % 500 == 0 && particleCount > 0) {
            dumpParticle("first", particles[0]);
            dumpParticle("last ", particles[particleCount - 1]);
        }
        if (fireOut) {
            break;
        }
        if (i == StepLimit) {
            std::printf("the fire did not go out\n");
            return 1;
        }
    }
    std::printf("fire out, random state %08" PRIx32 "\n", randomState);
    return 0;
}
