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

// The operations used per flame in every scene step are defined here, so that the compiler
// can inline them into the step's loops; each is one double formula per component, rounded
// once when stored.
inline Vector Vector::operator*(float s) const {
    return Vector(float(double(x) * s), float(double(y) * s), float(double(z) * s));
}

inline Vector Vector::operator+(const Vector& a) const {
    Vector r(float(double(x) + a.x), float(double(y) + a.y), float(double(z) + a.z));
    r.w = w;
    return r;
}

inline Vector Vector::operator-(const Vector& a) const {
    Vector r(float(double(x) - a.x), float(double(y) - a.y), float(double(z) - a.z));
    r.w = w;
    return r;
}

inline Vector& Vector::operator+=(const Vector& a) {
    x = float(double(x) + a.x);
    y = float(double(y) + a.y);
    z = float(double(z) + a.z);
    return *this;
}

inline Vector& Vector::operator-=(const Vector& a) {
    x = float(double(x) - a.x);
    y = float(double(y) - a.y);
    z = float(double(z) - a.z);
    return *this;
}

inline Vector& Vector::operator*=(float s) {
    x = float(double(x) * s);
    y = float(double(y) * s);
    z = float(double(z) * s);
    return *this;
}

// (a.x*b.x + a.y*b.y) + a.z*b.z in double precision, not rounded to single precision.
inline double dot(const Vector& a, const Vector& b) {
    return (double(a.x) * b.x + double(a.y) * b.y) + double(a.z) * b.z;
}
