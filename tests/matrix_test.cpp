// Rotation matrix: the identity default, the element formulas of setRotation, the order of
// its three single-axis rotations, and transform's rule for w.
#include "geometry/matrix.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the float matrix in two ways: exact equality where the result is a plain 0, 1, cosine or
// sine, and a small tolerance where rounded products are summed. The reference is a set of
// double-precision single-axis functions, chained by hand and compared with what one setRotation
// followed by transform gives for the same point. Each test builds its own matrices, so no state
// passes between tests and their order doesn't matter.
constexpr double HalfPi = 1.5707963267948966;
constexpr float Tolerance = 1e-6f;

// Compares without tolerance. A sine of zero that was negated gives -0.0, which still equals 0, so
// the sign of a zero doesn't matter here.
void expectRow(const Vector& row, float x, float y, float z, const char* name) {
    EXPECT_EQ(row.x, x) << name << ".x";
    EXPECT_EQ(row.y, y) << name << ".y";
    EXPECT_EQ(row.z, z) << name << ".z";
    EXPECT_EQ(row.w, 1.0f) << name << ".w stays 1";
}

Vector apply(const Matrix& m, const Vector& v) {
    Vector out(0.0f, 0.0f, 0.0f);
    m.transform(v, out);
    return out;
}

// The single-axis rotations as the scene defines them, in double.
struct D3 {
    double x, y, z;
};
D3 aboutX(D3 p, double a) {
    // All three helpers turn in the same sense: a positive quarter turn takes y to -z here, x to
    // -y in aboutZ and x to +z in aboutY.
    return {p.x, std::cos(a) * p.y + std::sin(a) * p.z, -std::sin(a) * p.y + std::cos(a) * p.z};
}
D3 aboutZ(D3 p, double c) {
    return {std::cos(c) * p.x + std::sin(c) * p.y, -std::sin(c) * p.x + std::cos(c) * p.y, p.z};
}
D3 aboutY(D3 p, double b) {
    return {std::cos(b) * p.x - std::sin(b) * p.z, p.y, std::sin(b) * p.x + std::cos(b) * p.z};
}

TEST(Matrix, DefaultIsTheIdentity) {
    const Matrix m;
    expectRow(m.row0, 1, 0, 0, "row0");
    expectRow(m.row1, 0, 1, 0, "row1");
    expectRow(m.row2, 0, 0, 1, "row2");
}

TEST(Matrix, ZeroAnglesGiveTheIdentity) {
    Matrix m;
    // Stale values in a row show that setRotation overwrites all of x, y and z, not just the
    // diagonal.
    m.row1 = Vector(5, 5, 5);
    m.setRotation(0.0f, 0.0f, 0.0f);
    expectRow(m.row0, 1, 0, 0, "row0");
    expectRow(m.row1, 0, 1, 0, "row1");
    expectRow(m.row2, 0, 0, 1, "row2");
}

TEST(Matrix, SingleAxisQuarterTurns) {
    // The nearest float to a quarter turn lies slightly above it, so its cosine is about -4.4e-8
    // rather than 0; the comparisons below therefore need Tolerance.
    const float q = float(HalfPi);
    struct Case {
        const char* name;
        float a, b, c;
        Vector in;
        float x, y, z;
    };
    const Case cases[] = {
        {"about x: (0, 1, 0)", q, 0, 0, Vector(0, 1, 0), 0, 0, -1},
        {"about x: (0, 0, 1)", q, 0, 0, Vector(0, 0, 1), 0, 1, 0},
        {"about y: (1, 0, 0)", 0, q, 0, Vector(1, 0, 0), 0, 0, 1},
        {"about y: (0, 0, 1)", 0, q, 0, Vector(0, 0, 1), -1, 0, 0},
        {"about z: (1, 0, 0)", 0, 0, q, Vector(1, 0, 0), 0, -1, 0},
        {"about z: (0, 1, 0)", 0, 0, q, Vector(0, 1, 0), 1, 0, 0},
    };
    for (const Case& c : cases) {
        Matrix m;
        m.setRotation(c.a, c.b, c.c);
        const Vector out = apply(m, c.in);
        EXPECT_NEAR(out.x, c.x, Tolerance) << c.name;
        EXPECT_NEAR(out.y, c.y, Tolerance) << c.name;
        EXPECT_NEAR(out.z, c.z, Tolerance) << c.name;
    }
}

TEST(Matrix, AppliesXThenZThenYRotation) {
    const float angles[][3] = {{0.3f, 0.0f, 0.0f},  {0.0f, 0.7f, 0.0f},  {0.0f, 0.0f, -1.1f},
                               {0.3f, 0.7f, -1.1f}, {2.5f, -0.4f, 1.9f}, {-3.0f, 1.2f, 0.05f}};
    const D3 points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5, -2.0, 0.25}};
    for (const auto& abc : angles) {
        Matrix m;
        m.setRotation(abc[0], abc[1], abc[2]);
        for (const D3& p : points) {
            // The second angle is applied last. With quarter turns about y and z, (1, 0, 0) goes
            // to (0, -1, 0) and stays there; y before z would end at (0, 0, 1).
            const D3 want = aboutY(aboutZ(aboutX(p, abc[0]), abc[2]), abc[1]);
            const Vector got = apply(m, Vector(float(p.x), float(p.y), float(p.z)));
            EXPECT_NEAR(got.x, want.x, 4 * Tolerance)
                << "angles " << abc[0] << " " << abc[1] << " " << abc[2] << ", point " << p.x;
            EXPECT_NEAR(got.y, want.y, 4 * Tolerance);
            EXPECT_NEAR(got.z, want.z, 4 * Tolerance);
        }
        // Orthonormal rows, determinant +1.
        const Vector* rows[] = {&m.row0, &m.row1, &m.row2};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Rows carry w = 1, so a dot product that counted w would give 1 instead of 0 for
                // two different rows.
                EXPECT_NEAR(dot(*rows[i], *rows[j]), i == j ? 1.0 : 0.0, 4 * Tolerance)
                    << "rows " << i << " and " << j;
            }
        }
        Vector c(0.0f, 0.0f, 0.0f);
        c.cross(m.row0, m.row1);
        // Orthonormal rows alone would also admit a mirror image, for which this triple product is
        // -1.
        EXPECT_NEAR(dot(c, m.row2), 1.0, 4 * Tolerance) << "determinant +1";
    }
}

TEST(Matrix, TurnAboutVerticalHasExactRows) {
    for (float theta : {0.0f, 0.25f, 1.0f, 1.5707964f, 3.1415927f, -2.0f, 40.0f}) {
        Matrix m;
        m.setRotation(0.0f, 0.0f, theta);
        // Cosine and sine are taken in double and rounded to float once, because expectRow demands
        // the same bits; working in float could differ in the last place.
        const float c = float(std::cos(double(theta))), s = float(std::sin(double(theta)));
        expectRow(m.row0, c, s, 0.0f, "row0 (cos, sin, 0)");
        expectRow(m.row1, -s, c, 0.0f, "row1 (-sin, cos, 0)");
        expectRow(m.row2, 0.0f, 0.0f, 1.0f, "row2 (0, 0, 1)");
    }
}

TEST(Matrix, SetRotationAndTransformKeepW) {
    Matrix m;
    // A value other than the default 1, so that a reset of w would be noticed.
    m.row0.w = 3.0f;
    m.setRotation(0.4f, 0.5f, 0.6f);
    EXPECT_EQ(m.row0.w, 3.0f) << "setRotation leaves the rows' w as they were";
    EXPECT_EQ(m.row1.w, 1.0f);

    Vector v(1.0f, 2.0f, 3.0f);
    v.w = 50.0f;
    Vector out(0.0f, 0.0f, 0.0f);
    out.w = 7.0f;
    m.transform(v, out);
    EXPECT_EQ(out.w, 7.0f) << "transform leaves out.w (7) as it was";
    EXPECT_EQ(v.x, 1.0f) << "transform only reads v";
    EXPECT_EQ(out.x, float(dot(v, m.row0))) << "out.x is dot(v, row0) rounded once";
    EXPECT_EQ(out.y, float(dot(v, m.row1)));
    EXPECT_EQ(out.z, float(dot(v, m.row2)));
}

} // namespace
