// The fire's fixed layout and mode flags, and resetScene, which gives the flags, the camera and
// the flame count their start values and lays the three logs out about the centre of the bed.
#include "scene/scene_state.h"

#include "scene/particles.h"

const Vector fireCenter(0.0f, 5.0f, -1.5f);
const Vector bedAxisX(2.0f, 0.0f, 0.0f);
const Vector bedAxisY(0.0f, 2.0f, 0.0f);
const Vector riseVelocity(0.0f, 0.0f, 0.25f);
const Vector buoyancy(0.0f, 0.0f, 1.0f);

WoodLog logs[LogCount];

int animating = 0;
int rotating = 0;
float cameraSpeed = 0.0f;
float cameraAngle = 0.0f;
int extinguishing = 0;
int logsDirty = 0;

void resetScene() {
    particleCount = 0;
    emitClock = 0.0f;
    animating = 1;
    rotating = 0;
    cameraSpeed = 0.62831855f; // pi / 5 in float: one full turn in 10 seconds
    cameraAngle = 0.0f;
    extinguishing = 0;
    logsDirty = 1;

    // Directions in the bed's plane; 0.85 and 0.5 are not a cosine-sine pair, so logs 1
    // and 2 come out slightly shorter than log 0.
    const Vector directions[LogCount] = {
        bedAxisX,
        bedAxisX * 0.85f + bedAxisY * 0.5f,
        bedAxisX * -0.5f + bedAxisY * 0.85f,
    };
    for (int i = 0; i < LogCount; ++i) {
        WoodLog& log = logs[i];
        log.axis = directions[i] * 2.0f;
        log.start = fireCenter - log.axis * 0.5f;
        // One log radius lower, so the log's top touches the bed's plane.
        log.start.z = float(double(log.start.z) - 0.2);
    }
}
