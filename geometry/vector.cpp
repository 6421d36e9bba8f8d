// Vector operations: every component formula in double precision, rounded once when stored.
// w follows the rules in vector.h and never takes part in a computation.
#include "geometry/vector.h"

#include <cmath>

Vector Vector::operator*(float s) const {
    return Vector(float(double(x) * s), float(double(y) * s), float(double(z) * s));
}

Vector Vector::operator+(const Vector& a) const {
    Vector r(float(double(x) + a.x), float(double(y) + a.y), float(double(z) + a.z));
    r.w = w;
    return r;
}

Vector Vector::operator-(const Vector& a) const {
    Vector r(float(double(x) - a.x), float(double(y) - a.y), float(double(z) - a.z));
    r.w = w;
    return r;
}

Vector& Vector::operator+=(const Vector& a) {
    x = float(double(x) + a.x);
    y = float(double(y) + a.y);
    z = float(double(z) + a.z);
    return *this;
}

Vector& Vector::operator-=(const Vector& a) {
    x = float(double(x) - a.x);
    y = float(double(y) - a.y);
    z = float(double(z) - a.z);
    return *this;
}

Vector& Vector::operator*=(float s) {
    x = float(double(x) * s);
    y = float(double(y) * s);
    z = float(double(z) * s);
    return *this;
}

void Vector::cross(const Vector& a, const Vector& b) {
    x = float(double(a.y) * b.z - double(a.z) * b.y);
    y = float(double(a.z) * b.x - double(a.x) * b.z);
    z = float(double(a.x) * b.y - double(a.y) * b.x);
}

double Vector::length() const {
    return std::sqrt(double(x) * x + double(y) * y + double(z) * z);
}

double dot(const Vector& a, const Vector& b) {
    return (double(a.x) * b.x + double(a.y) * b.y) + double(a.z) * b.z;
}
