// Rotation matrix built from three angles, applied by dotting with its rows.
// Each element is one double formula of the float sines and cosines, rounded once.
#include "geometry/matrix.h"

#include <cmath>

void Matrix::setRotation(float a, float b, float c) {
    // The six sines and cosines are held as floats, as the rows are built from them.
    const float ca = float(std::cos(double(a))), sa = float(std::sin(double(a)));
    const float cb = float(std::cos(double(b))), sb = float(std::sin(double(b)));
    const float cc = float(std::cos(double(c))), sc = float(std::sin(double(c)));
    const double dca = ca, dsa = sa, dcb = cb, dsb = sb, dcc = cc, dsc = sc;

    row0.x = float(dcb * dcc);
    row0.y = float(dca * dsc * dcb + dsa * dsb);
    row0.z = float(dsa * dsc * dcb - dca * dsb);
    row1.x = float(-dsc);
    row1.y = float(dca * dcc);
    row1.z = float(dsa * dcc);
    row2.x = float(dcc * dsb);
    row2.y = float(dca * dsc * dsb - dsa * dcb);
    row2.z = float(dsa * dsc * dsb + dca * dcb);
}
