// Four-float vector in which the fire scene is computed.
// Arithmetic is evaluated in double precision from the stored floats and each stored
// component is rounded to single precision; w is carried along but never computed with.
#pragma once

struct Vector {
    float x, y, z, w;

    // Leaves every component unset: each user assigns before reading.
    // cppcheck-suppress uninitMemberVar
    Vector() = default;
    constexpr Vector(float x, float y, float z) : x(x), y(y), z(z), w(1.0f) {}

    Vector operator*(float s) const;
    Vector operator+(const Vector& a) const; // w from the left operand
    Vector operator-(const Vector& a) const; // w from the left operand

    // In-place forms change x, y and z only.
    Vector& operator+=(const Vector& a);
    Vector& operator-=(const Vector& a);
    Vector& operator*=(float s);

    // Sets this vector to a x b (right-handed); w unchanged. The target must be distinct from
    // both operands, since x is written before the operands' other components are read.
    void cross(const Vector& a, const Vector& b);

    // Euclidean length of (x, y, z), not rounded to single precision.
    double length() const;
};

// (a.x*b.x + a.y*b.y) + a.z*b.z in double precision, not rounded to single precision.
double dot(const Vector& a, const Vector& b);
