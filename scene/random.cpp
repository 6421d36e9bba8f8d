// The scene's pseudo-random generator: a 32-bit linear congruential state, 1 at start and
// never reseeded, so every run lights the same flames for the same time steps.
#include "scene/random.h"

#include <cmath>
#include <cstdint>

uint32_t randomState = 1;

int randomRaw() {
    randomState = randomState * 214013u + 2531011u; // modulo 2^32 by unsigned wrap-around
    return int((randomState >> 16) & 0x7FFFu);
}

double randomUniform(double x) {
    return double(randomRaw()) * x / double(RandomMax);
}

int randomIndex(int n) {
    const int64_t index = int64_t(n) * randomRaw() / RandomMax;
    // Only the raw value RandomMax maps to n itself; it joins the top index.
    return index >= n ? n - 1 : int(index);
}

double randomGaussian(double sigma) {
    double u, v, s;
    do {
        u = 2.0 * randomUniform(1.0) - 1.0;
        v = 2.0 * randomUniform(1.0) - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    return u * sigma * std::sqrt(-2.0 * std::log(s) / s);
}

void resetRandom() {
    randomState = 1;
}
