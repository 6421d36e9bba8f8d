// 3x3 rotation held as three Vector rows; transform() dots a vector with each row.
// Only x, y and z of the rows are used; their w stay 1.
#pragma once

#include "geometry/vector.h"

struct Matrix {
    Vector row0{1.0f, 0.0f, 0.0f};
    Vector row1{0.0f, 1.0f, 0.0f};
    Vector row2{0.0f, 0.0f, 1.0f};

    // Rotation by a about x, then by c about z, then by b about y; rows' w unchanged.
    void setRotation(float a, float b, float c);

    // out.x/y/z = dot(v, row0/1/2); out.w unchanged. out must be distinct from v.
    void transform(const Vector& v, Vector& out) const;
};

inline void Matrix::transform(const Vector& v, Vector& out) const {
    out.x = float(dot(v, row0));
    out.y = float(dot(v, row1));
    out.z = float(dot(v, row2));
}
