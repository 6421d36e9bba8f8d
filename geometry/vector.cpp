// The Vector operations not needed per flame (the rest are inline in vector.h): every
// component formula in double precision, rounded once when stored.
#include "geometry/vector.h"

#include <cmath>

void Vector::cross(const Vector& a, const Vector& b) {
    x = float(double(a.y) * b.z - double(a.z) * b.y);
    y = float(double(a.z) * b.x - double(a.x) * b.z);
    z = float(double(a.x) * b.y - double(a.y) * b.x);
}

double Vector::length() const {
    return std::sqrt(double(x) * x + double(y) * y + double(z) * z);
}
