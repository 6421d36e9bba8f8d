// The scene's pseudo-random generator: its raw sequence, the uniform and index mappings at
// the ends of the raw range, and the polar-method deviate.
#include "scene/random.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// The tests repeat the generator's step here, state * Multiplier + Increment modulo 2^32, with
// bits 16 to 30 of the new state as the raw value. From state 1 the new state is 2745024, and
// 2745024 >> 16 is 41, the first expected value.
constexpr uint32_t Multiplier = 214013u;
constexpr uint32_t Increment = 2531011u;

// Newton's iteration for the inverse modulo 2^32, which exists only because Multiplier is odd. The
// correct low bits go from 3 to 6, 12, 24 and 48, so all 32 are right after four steps, and a
// further step multiplies by 1.
uint32_t inverseOfMultiplier() {
    uint32_t x = Multiplier; // correct to 3 bits for an odd number; each step doubles that
    for (int i = 0; i < 5; ++i) {
        x *= 2u - Multiplier * x;
    }
    return x;
}

// Sets the state so that the next randomRaw() returns `raw`.
void forceNextRaw(int raw) {
    // Takes raw values from 0 to 32767; a larger one would spill into bit 31, which randomRaw()
    // drops. The low 16 bits of the next state become zero, and the subtraction below may wrap, as
    // it does for raw 0.
    const uint32_t next = uint32_t(raw) << 16;
    randomState = (next - Increment) * inverseOfMultiplier();
}

class Random : public ::testing::Test {
  protected:
    void SetUp() override { randomState = 1u; }
};

TEST_F(Random, FirstRawValuesFromTheStartState) {
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(randomRaw(), expected[i]) << "raw value " << i << " after start";
    }
}

TEST_F(Random, StateWrapsModulo2To32AndBit31IsDropped) {
    forceNextRaw(32767);
    const uint32_t before = randomState;
    EXPECT_EQ(randomRaw(), 32767);
    EXPECT_EQ(randomState, before * Multiplier + Increment) << "state advances modulo 2^32";
    randomState = (0x80000000u - Increment) * inverseOfMultiplier();
    EXPECT_EQ(randomRaw(), 0) << "bit 31 of the state is not part of the raw value";
}

TEST_F(Random, UniformReachesBothEnds) {
    struct Case {
        int raw;
        double x, expected;
    };
    // The divisor is 32767, so the top raw value gives x itself and raw 16384 lands just above the
    // middle. These inputs give the same double whether the product or the quotient is formed
    // first, which is why exact comparison works.
    const Case cases[] = {{0, 1.0, 0.0},
                          {32767, 1.0, 1.0},
                          {32767, 0.25, 0.25},
                          {16384, 2.0, 16384.0 * 2.0 / 32767.0}};
    for (const Case& c : cases) {
        forceNextRaw(c.raw);
        EXPECT_EQ(randomUniform(c.x), c.expected) << "raw " << c.raw << ", x " << c.x;
    }
}

TEST_F(Random, IndexOfThreeAtTheBoundaries) {
    struct Case {
        int raw, index;
    };
    // 3 * raw / 32767, truncated; the top raw value would give 3 and is kept at 2.
    const Case cases[] = {{0, 0},     {10922, 0}, {10923, 1}, {21844, 1},
                          {21845, 2}, {32766, 2}, {32767, 2}};
    for (const Case& c : cases) {
        forceNextRaw(c.raw);
        EXPECT_EQ(randomIndex(3), c.index) << "randomIndex(3) for raw " << c.raw;
    }
}

TEST_F(Random, IndexStaysInRangeAndDrawsOneRawValue) {
    for (int n : {1, 2, 3, 7, 32767}) {
        for (int raw = 0; raw <= RandomMax; ++raw) {
            forceNextRaw(raw);
            // Worked out before the call, because randomIndex changes randomState. A second draw
            // inside it would move the state past this value.
            const uint32_t after = randomState * Multiplier + Increment;
            const int index = randomIndex(n);
            ASSERT_GE(index, 0) << "n " << n << ", raw " << raw;
            ASSERT_LT(index, n) << "n " << n << ", raw " << raw;
            ASSERT_EQ(randomState, after) << "randomIndex draws exactly one raw value";
        }
    }
}

TEST_F(Random, GaussianOfTheFirstFlame) {
    // Raw 41 and 18467 give s >= 1 and are rejected; 6334 and 26500 give the deviate.
    const double r = randomGaussian(0.2);
    EXPECT_NEAR(r, -0.105, 0.0005) << "first deviate with sigma 0.2";
    EXPECT_EQ(randomRaw(), 19169) << "the deviate took exactly four raw values";

    // The accepted pair gives u about -0.613, v about 0.617 and s about 0.758, hence -0.105. The
    // rejected pair gives s about 1.011.
    const double u = 2.0 * 6334 / 32767.0 - 1.0, v = 2.0 * 26500 / 32767.0 - 1.0;
    const double s = u * u + v * v;
    EXPECT_DOUBLE_EQ(r, u * 0.2 * std::sqrt(-2.0 * std::log(s) / s)) << "polar method on u";
}

TEST_F(Random, GaussianHasMeanZeroAndDeviationSigma) {
    constexpr int Draws = 200000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < Draws; ++i) {
        const double r = randomGaussian(0.2);
        sum += r;
        squares += r * r;
    }
    const double mean = sum / Draws;
    // The standard error of the mean is 0.2 / sqrt(200000), about 0.00045, so the tolerance is
    // more than six times that. The fixed start state makes every run draw the same deviates.
    EXPECT_NEAR(mean, 0.0, 0.003) << "mean of " << Draws << " deviates";
    EXPECT_NEAR(std::sqrt(squares / Draws - mean * mean), 0.2, 0.003) << "standard deviation";
}

} // namespace
