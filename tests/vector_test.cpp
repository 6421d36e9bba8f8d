// Vector algebra: the component formulas, the rule for w of each operation, and the single
// rounding of each stored component after double-precision evaluation.
#include "geometry/vector.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The three-component constructor leaves w at 1, so w is assigned afterwards. This gives the tests
// operands whose w differs from that default.
Vector withW(float x, float y, float z, float w) {
    Vector v(x, y, z);
    v.w = w;
    return v;
}

// Compares exactly, with no tolerance, so callers need expected values that a float holds exactly.
// It leaves w out; tests that care about w check it themselves.
void expectXyz(const Vector& v, float x, float y, float z, const char* what) {
    EXPECT_EQ(v.x, x) << what << ": x";
    EXPECT_EQ(v.y, y) << what << ": y";
    EXPECT_EQ(v.z, z) << what << ": z";
}

TEST(Vector, ConstructionFromThreeComponentsSetsWToOne) {
    const Vector v(1.0f, 2.0f, 3.0f);
    expectXyz(v, 1.0f, 2.0f, 3.0f, "Vector(1, 2, 3)");
    EXPECT_EQ(v.w, 1.0f) << "a vector made from three components has w = 1";
}

TEST(Vector, ScalingMakesANewVectorWithWOne) {
    // An operand with w = 1 could not tell a fixed w from a copied one. With w = 7, a copied w
    // would show as 7 and a scaled one as 3.5.
    for (float w : {0.0f, 1.0f, 7.0f, -3.0f}) {
        const Vector half = withW(1.0f, 2.0f, 3.0f, w) * 0.5f;
        expectXyz(half, 0.5f, 1.0f, 1.5f, "(1, 2, 3) * 0.5");
        EXPECT_EQ(half.w, 1.0f) << "v * s has w = 1 whatever the operand's w (" << w << ")";
    }
}

TEST(Vector, SumAndDifferenceTakeWFromTheLeftOperand) {
    const Vector a = withW(1.0f, 2.0f, 3.0f, 0.0f);
    const Vector b = withW(10.0f, 20.0f, 30.0f, 1.0f);
    // The operands' w values are 0 and 1, so a + b gives 0 only if w comes from the left: the
    // right operand's w or the sum of both would give 1.
    const Vector sum = a + b, diff = a - b, reversed = b + a;
    expectXyz(sum, 11.0f, 22.0f, 33.0f, "a + b");
    expectXyz(diff, -9.0f, -18.0f, -27.0f, "a - b");
    EXPECT_EQ(sum.w, 0.0f) << "a + b takes w from a";
    EXPECT_EQ(diff.w, 0.0f) << "a - b takes w from a";
    EXPECT_EQ(reversed.w, 1.0f) << "b + a takes w from b";
}

TEST(Vector, InPlaceAndTargetOperationsKeepTheTargetsW) {
    const Vector a(1.0f, 2.0f, 4.0f);
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, which lets operators
        // and cross share one table.
        void (*apply)(Vector& target, const Vector& a);
        float x, y, z;
    };
    const Case cases[] = {
        {"v += a", [](Vector& t, const Vector& o) { t += o; }, 3.0f, 5.0f, 9.0f},
        {"v -= a", [](Vector& t, const Vector& o) { t -= o; }, 1.0f, 1.0f, 1.0f},
        {"v *= 3", [](Vector& t, const Vector&) { t *= 3.0f; }, 6.0f, 9.0f, 15.0f},
        {"t.cross(a, (0, 0, 1))", [](Vector& t, const Vector& o) { t.cross(o, Vector(0, 0, 1)); },
         2.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh target because the operation overwrites it. Since a.w is 1, a w
        // that took part would end as 8 after +=, 6 after -= and 21 after *= 3.
        Vector target = withW(2.0f, 3.0f, 5.0f, 7.0f);
        c.apply(target, a);
        expectXyz(target, c.x, c.y, c.z, c.name);
        EXPECT_EQ(target.w, 7.0f) << c.name << " leaves the target's w (7) as it was";
    }
}

TEST(Vector, InPlaceOperatorsReturnTheTarget) {
    Vector v(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(&(v += v * 1.0f), &v) << "+= returns the target";
    EXPECT_EQ(&(v -= Vector(0, 0, 0)), &v) << "-= returns the target";
    EXPECT_EQ(&(v *= 2.0f), &v) << "*= returns the target";
}

TEST(Vector, CrossIsRightHanded) {
    struct Case {
        Vector a, b;
        float x, y, z;
    };
    const Case cases[] = {
        {Vector(0, 0, 1), Vector(4, 0, 0), 0.0f, 4.0f, 0.0f},
        {Vector(4, 0, 0), Vector(0, 4, 0), 0.0f, 0.0f, 16.0f},
        {Vector(0, 4, 0), Vector(4, 0, 0), 0.0f, 0.0f, -16.0f},
        {Vector(1, 2, 3), Vector(4, 5, 6), -3.0f, 6.0f, -3.0f},
    };
    for (const Case& c : cases) {
        Vector t(0.0f, 0.0f, 0.0f);
        // For the last case x = 2*6 - 3*5 = -3, y = 3*4 - 1*6 = 6 and z = 1*5 - 2*4 = -3. Swapping
        // the operands flips every sign, which the second and third cases pin down.
        t.cross(c.a, c.b);
        expectXyz(t, c.x, c.y, c.z, "cross");
    }
}

TEST(Vector, CrossEvaluatesEachComponentInDoubleBeforeRounding) {
    // (1 + e)(1 - e) - 1 with e = 2^-13: float products would round 1 - 2^-26 to 1 and give 0.
    const float e = std::ldexp(1.0f, -13);
    // Both 1 + e and 1 - e are exact floats, so only the evaluation inside cross can lose the
    // difference of -2^-26.
    const Vector a(0.0f, 1.0f + e, 1.0f);
    const Vector b(0.0f, 1.0f, 1.0f - e);
    Vector t(0.0f, 0.0f, 0.0f);
    t.cross(a, b);
    EXPECT_EQ(t.x, -std::ldexp(1.0f, -26)) << "a.y*b.z - a.z*b.y is rounded once, from double";
}

TEST(Vector, DotAndLengthAreNotRoundedToSingle) {
    const Vector tenth(0.1f, 0.0f, 0.0f);
    // The exact square of 0.1f needs more bits than a float holds but fits in a double, so
    // rounding to single would break the equality.
    EXPECT_EQ(dot(tenth, tenth), double(0.1f) * double(0.1f)) << "dot keeps its double result";
    const Vector v(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(v.length(), std::sqrt(2.0)) << "length keeps its double result";
    // 4 + 10 + 18 = 32 is exact in either precision, so this checks the formula alone.
    EXPECT_EQ(dot(Vector(1, 2, 3), Vector(4, 5, 6)), 32.0);
}

TEST(Vector, LengthIgnoresW) {
    struct Case {
        Vector v;
        double length;
    };
    const Case cases[] = {
        {withW(0.0f, 0.0f, 0.0f, 1.0f), 0.0},
        {withW(3.0f, 4.0f, 0.0f, 1.0f), 5.0},
        {withW(3.0f, 4.0f, 0.0f, 100.0f), 5.0},
        {withW(0.0f, -3.0f, 4.0f, 0.0f), 5.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.length(), c.length)
            << "length of (" << c.v.x << ", " << c.v.y << ", " << c.v.z << ") w " << c.v.w;
    }
}

TEST(Vector, DotIgnoresW) {
    // If w counted, the result would be 2 + 50*60 = 3002.
    EXPECT_EQ(dot(withW(1, 0, 0, 50.0f), withW(2, 0, 0, 60.0f)), 2.0) << "w takes no part in dot";
}

} // namespace
