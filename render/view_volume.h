// The view-volume rule: the flat view's visible rectangle for a window's aspect ratio. Pure,
// so that the tests and the tools that find where the view puts a point use the same rule.
#pragma once

// The visible rectangle of the flat view: left, right, bottom, top in view units.
struct ViewVolume {
    double left, right, bottom, top;
};

// The rectangle keeps the window's proportions and always holds -4/3..4/3 by -1..1: wider than
// 4:3 it is -aspect..aspect by -1..1, otherwise -4/3..4/3 by -h..h with h = (4/3) / aspect.
// The float ratio against 4/3 in double never ties. A NaN fails the test and takes the second
// branch; an infinite ratio (zero height) takes the first.
inline ViewVolume viewVolumeFor(float aspect) {
    const double fourThirds = 4.0 / 3.0;
    if (double(aspect) > fourThirds) {
        return {-double(aspect), double(aspect), -1.0, 1.0};
    }
    const double halfHeight = fourThirds / double(aspect);
    return {-fourThirds, fourThirds, -halfHeight, halfHeight};
}
