// A plain implementation of the fire's scene step, written straight through in one file: the
// random generator, the flames' ageing and emission, the camera, the projection and the log
// meshes. Each formula is evaluated in double from the stored floats and rounded when stored,
// so that its results match updateScene's bit for bit.
#include "testing/plain_scene_step.h"

#include <cmath>

namespace plain {

// Keeps its own flames, clocks, generator, camera and meshes, apart from the scene's. reset sets
// the start state and must run before the first update, which ages and lights flames, turns the
// camera, projects the flames and rebuilds stale meshes, in that order. Random numbers are drawn
// only while flames are lit, so the order of the draws decides every later flame. Which
// intermediate values are rounded to float decides the last bits, so regrouping a formula can
// change the results.
Flame flames[MaxFlames];
int flameCount = 0;
float emitClock = 0.0f;
uint32_t randomState = 1;
int animating = 0, rotating = 0, extinguishing = 0, logsDirty = 0;
float cameraAngle = 0.0f;
Mesh meshes[3];

namespace {

struct Log {
    Vec start, axis;
};
Log logs[3];
float cameraSpeed = 0.0f;

const Vec fireCenter = {0.0f, 5.0f, -1.5f, 1.0f};
const Vec riseVelocity = {0.0f, 0.0f, 0.25f, 1.0f};
const Vec buoyancy = {0.0f, 0.0f, 1.0f, 1.0f};
// Nine points 45 degrees apart, the last repeating the first to close the outline. The four-digit
// 0.7071 is part of the result; exact cosines would change the bits.
const float rimCos[9] = {1.0f, 0.7071f, 0.0f, -0.7071f, -1.0f, -0.7071f, 0.0f, 0.7071f, 1.0f};
const float rimSin[9] = {0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f, -0.7071f, -1.0f, -0.7071f, 0.0f};

Vec vec(float x, float y, float z) {
    return Vec{x, y, z, 1.0f};
}
Vec scale(const Vec& a, float s) {
    return vec(float(double(a.x) * s), float(double(a.y) * s), float(double(a.z) * s));
}
Vec add(const Vec& a, const Vec& b) {
    return Vec{float(double(a.x) + b.x), float(double(a.y) + b.y), float(double(a.z) + b.z), a.w};
}
Vec sub(const Vec& a, const Vec& b) {
    return Vec{float(double(a.x) - b.x), float(double(a.y) - b.y), float(double(a.z) - b.z), a.w};
}
double dot(const Vec& a, const Vec& b) {
    return (double(a.x) * b.x + double(a.y) * b.y) + double(a.z) * b.z;
}

// From state 1 the state becomes 2745024, whose upper half gives 41 as the first value.
int randomRaw() {
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7FFFu);
}
double randomUniform(double x) {
    return double(randomRaw()) * x / 32767.0;
}
// Draws points until one falls inside the unit circle, so the count of raw values used varies. s
// of 0 is refused because its logarithm is infinite.
double randomGaussian(double sigma) {
    double u, v, s;
    do {
        u = 2.0 * randomUniform(1.0) - 1.0;
        v = 2.0 * randomUniform(1.0) - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    return u * sigma * std::sqrt(-2.0 * std::log(s) / s);
}

// Sizes follow from the remaining life alone: the horizontal radius is 0.67 at 3 seconds, peaks at
// 1.07 at 1.5 and returns to 0.67, while the vertical one grows from 0.05 towards 0.818. size.y is
// left alone.
void shape(Flame& p) {
    const double life = p.life;
    p.size.x = float(std::sin(life * double(3.1415927f) / 3.0) * 0.4 + 0.67);
    p.size.z = float((1.0 - life / 3.0) * 0.768 + 0.05);
}

ScreenPoint project(const Vec& q) {
    return ScreenPoint{float(2.0 * q.x / q.y), float(2.0 * q.z / q.y),
                       float(1.0 - double(0.05f) * q.y)};
}

} // namespace

void reset() {
    randomState = 1;
    flameCount = 0;
    emitClock = 0.0f;
    animating = 1;
    rotating = 0;
    cameraSpeed = 0.62831855f;
    cameraAngle = 0.0f;
    extinguishing = 0;
    logsDirty = 1;
    const Vec bedX = vec(2.0f, 0.0f, 0.0f), bedY = vec(0.0f, 2.0f, 0.0f);
    const Vec directions[3] = {bedX, add(scale(bedX, 0.85f), scale(bedY, 0.5f)),
                               add(scale(bedX, -0.5f), scale(bedY, 0.85f))};
    for (int i = 0; i < 3; ++i) {
        logs[i].axis = scale(directions[i], 2.0f);
        // Half an axis back from the centre: log 0 has an axis of length 4 and runs from x -2 to
        // 2.
        logs[i].start = sub(fireCenter, scale(logs[i].axis, 0.5f));
        logs[i].start.z = float(double(logs[i].start.z) - 0.2);
    }
}

void update(float time, float dt) {
    // A power of dt, so the fading hardly depends on the step length: two half-second steps give
    // about 0.447 each, together 0.2.
    const float fade = float(std::pow(0.2, double(dt)));

    if (animating) {
        // Ageing, motion and death; the last flame fills a freed slot and is aged next.
        int i = 0;
        while (i < flameCount) {
            Flame& p = flames[i];
            p.life = float(double(p.life) - dt);
            // The negated test also removes a flame whose life is NaN.
            if (!(p.life > 0.0f)) {
                --flameCount;
                flames[i] = flames[flameCount];
                continue;
            }
            // Velocity changes first and the position then uses the new velocity; swapping the two
            // would change every path.
            const Vec dv = scale(buoyancy, dt);
            p.velocity.x = float(double(p.velocity.x) + dv.x);
            p.velocity.y = float(double(p.velocity.y) + dv.y);
            p.velocity.z = float(double(p.velocity.z) + dv.z);
            const Vec dp = scale(p.velocity, dt);
            p.position.x = float(double(p.position.x) + dp.x);
            p.position.y = float(double(p.position.y) + dp.y);
            p.position.z = float(double(p.position.z) + dp.z);
            shape(p);
            p.opacity = float(double(p.opacity) * fade);
            ++i;
        }

        if (!extinguishing) {
            // Slots more than a life behind would light dead flames: jump most of them.
            if (flameCount < MaxFlames) {
                const double slot = double(0.01f);
                // Counts the slots whose flames would already be dead. With time 10 and emitClock
                // 0 that is 700, so the clock jumps 696 slots; the margin of 4 keeps rounding from
                // skipping a live one.
                const double dead = (double(time) - 3.0 - double(emitClock)) / slot;
                if (dead > 8.0) {
                    emitClock = float(double(emitClock) + (std::floor(dead) - 4.0) * slot);
                }
            }
            // A full store ends the loop without moving the clock, so the remaining slots stay due
            // for a later step.
            while (flameCount < MaxFlames && double(time) - double(emitClock) >= 0.01) {
                float next = float(double(emitClock) + double(0.01f));
                // On a large clock the sum can round back to the old value: at 524288 floats are
                // 0.0625 apart. Moving to the next float keeps the loop from running forever.
                if (!(next > emitClock)) {
                    next = std::nextafter(emitClock, HUGE_VALF);
                }
                emitClock = next;
                // A flame lit late loses the time since its slot: slot 0.99 at time 1 leaves 2.99
                // seconds.
                const float life = float((double(emitClock) + 3.0) - double(time));
                if (!(life > 0.0f)) {
                    continue;
                }
                Flame& p = flames[flameCount++];
                float r;
                // The offset is drawn before the log. Its limit of 0.45 keeps the flame inside the
                // log's ends, which lie at 0.5 of the axis either side of the centre.
                do {
                    r = float(randomGaussian(0.2));
                } while (std::fabs(double(r)) > 0.45);
                int64_t k = int64_t(3) * randomRaw() / 32767;
                if (k >= 3) {
                    k = 2;
                }
                p.position = add(fireCenter, scale(logs[k].axis, r));
                p.velocity = riseVelocity;
                p.life = life;
                p.opacity = 0.35f;
                p.size = vec(1.0f, 1.0f, 1.0f);
                shape(p);
            }
        }
    } else {
        // While frozen, the clock moves along with time, so no backlog of flames is waiting when
        // the animation resumes.
        emitClock = float(double(emitClock) + dt);
    }

    // Camera: turn, rotation rows, and the offset that keeps the fire's centre in place.
    if (rotating) {
        cameraAngle = float(double(cameraAngle) + double(cameraSpeed) * dt);
        if (double(cameraAngle) >= 6.283185307179586) {
            cameraAngle = float(std::fmod(double(cameraAngle), 6.283185307179586));
        }
        // The meshes hold projected points, so any turn makes them stale.
        logsDirty = 1;
    }
    // Two of the three angles are fixed at 0, which leaves a turn about the vertical: row0 is
    // (cos, sin, 0), row1 is (-sin, cos, 0) and row2 is (0, 0, 1).
    const double ca = float(std::cos(0.0)), sa = float(std::sin(0.0));
    const double cb = float(std::cos(0.0)), sb = float(std::sin(0.0));
    const double cc = float(std::cos(double(cameraAngle)));
    const double sc = float(std::sin(double(cameraAngle)));
    const Vec row0 =
        vec(float(cb * cc), float(ca * sc * cb + sa * sb), float(sa * sc * cb - ca * sb));
    const Vec row1 = vec(float(-sc), float(ca * cc), float(sa * cc));
    const Vec row2 =
        vec(float(cc * sb), float(ca * sc * sb - sa * cb), float(sa * sc * sb + ca * cb));
    const Vec turned = vec(float(dot(fireCenter, row0)), float(dot(fireCenter, row1)),
                           float(dot(fireCenter, row2)));
    // At a quarter turn the centre (0, 5, -1.5) goes to about (5, 0, -1.5), and the offset (-5, 5,
    // 0) brings it back.
    const Vec offset = sub(fireCenter, turned);

    for (int i = 0; i < flameCount; ++i) {
        Flame& p = flames[i];
        const Vec q = add(vec(float(dot(p.position, row0)), float(dot(p.position, row1)),
                              float(dot(p.position, row2))),
                          offset);
        p.screenX = float(2.0 * q.x / q.y);
        p.screenY = float(2.0 * q.z / q.y);
        p.halfWidth = float(2.0 * p.size.x / q.y);
        p.halfHeight = float(2.0 * p.size.z / q.y);
    }

    // Log meshes: from the end nearer the camera, the cap and five rings of rim points.
    if (logsDirty) {
        const Vec up = vec(0.0f, 0.0f, 1.0f);
        for (int l = 0; l < 3; ++l) {
            Vec end = add(vec(float(dot(logs[l].start, row0)), float(dot(logs[l].start, row1)),
                              float(dot(logs[l].start, row2))),
                          offset);
            Vec axis = vec(float(dot(logs[l].axis, row0)), float(dot(logs[l].axis, row1)),
                           float(dot(logs[l].axis, row2)));
            // A negative y means the axis points towards the camera, so the mesh starts from the
            // other end with the axis reversed.
            if (axis.y < 0.0f) {
                end = add(end, axis);
                axis = scale(axis, -1.0f);
            }
            // side is up x axis and top is axis x side, both at right angles to the log, then
            // scaled to its radius of 0.2. A vertical axis would give a zero side, but reset lays
            // the logs level.
            Vec side = vec(float(double(up.y) * axis.z - double(up.z) * axis.y),
                           float(double(up.z) * axis.x - double(up.x) * axis.z),
                           float(double(up.x) * axis.y - double(up.y) * axis.x));
            Vec top = vec(float(double(axis.y) * side.z - double(axis.z) * side.y),
                          float(double(axis.z) * side.x - double(axis.x) * side.z),
                          float(double(axis.x) * side.y - double(axis.y) * side.x));
            side = scale(side, float(0.2 / std::sqrt(dot(side, side))));
            top = scale(top, float(0.2 / std::sqrt(dot(top, top))));
            const Vec quarter = scale(axis, 0.25f);
            Mesh& mesh = meshes[l];
            mesh.capCenter = project(end);
            for (int k = 0; k < 9; ++k) {
                mesh.capRim[k] =
                    project(add(add(end, scale(side, rimCos[k])), scale(top, rimSin[k])));
            }
            // Ring 0 coincides with the cap's rim and ring 4 lies at the far end. The quarters are
            // added one by one, with rounding at each step, so end + axis * r / 4 could differ in
            // the last bit.
            for (int r = 0; r < 5; ++r) {
                if (r > 0) {
                    end = add(end, quarter);
                }
                for (int k = 0; k < 9; ++k) {
                    mesh.rings[r][k] =
                        project(add(add(end, scale(side, rimCos[k])), scale(top, rimSin[k])));
                }
            }
        }
        logsDirty = 0;
    }
}

} // namespace plain
