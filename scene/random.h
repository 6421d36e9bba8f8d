// The scene's pseudo-random generator: a 32-bit linear congruential state, never reseeded.
// Its only user is the emission of new flames.
#pragma once

#include <cstdint>

constexpr int RandomMax = 32767;

extern uint32_t randomState;

int randomRaw();                     // next raw value in [0, 32767]
double randomUniform(double x);      // randomRaw() * x / 32767, in [0, x]
int randomIndex(int n);              // one raw value mapped to [0, n - 1]
double randomGaussian(double sigma); // normal deviate, polar method

// The generator as the program is loaded: randomState 1.
void resetRandom();
