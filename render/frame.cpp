// One frame: the view volume check, the frame-rate title, the scene step, the close request,
// then the logs with culling and the depth test, the flames with additive blending, and the
// frame rate in the corner when it is shown.
#include "render/frame.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "platform/platform.h"
#include "render/fps_display.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/log_mesh.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"

int32_t frameCount = 0;
// Not a number until the first frame, which takes its elapsed time as the start of the count.
float lastFpsTime = NAN;

namespace {

const char ProgramName[] = "Emberlet";

void updateTitle() {
    if (std::isnan(lastFpsTime)) {
        lastFpsTime = elapsed;
    }
    const double interval = double(elapsed) - double(lastFpsTime);
    if (interval >= 1.0) {
        const double rate = double(frameCount) / interval;
        char title[256];
        snprintf(title, sizeof title, "%s - %g fps", ProgramName, rate);
        SetWindowTextA(mainWindow, title);
        shownRate = float(rate);
        lastFpsTime = elapsed;
        frameCount = 0;
    }
}

void logVertex(const ScreenVertex& v) {
    glVertex3f(v.x, v.y, v.depth);
}

void logColor(int k) {
    glColor3f(logShades[k][0], logShades[k][1], logShades[k][2]);
}

void drawLogs() {
    for (int p = 0; p < LogCount; ++p) {
        const LogMesh& mesh = logMeshes[p];
        glBegin(GL_TRIANGLE_FAN);
        logColor(0);
        logVertex(mesh.capCenter);
        for (int k = 0; k < RimPointCount; ++k) {
            logColor(k);
            logVertex(mesh.capRim[k]);
        }
        glEnd();
    }
    // Segment-major: the first band of every log, then the second, and so on.
    for (int s = 0; s < RingCount - 1; ++s) {
        for (int p = 0; p < LogCount; ++p) {
            const LogMesh& mesh = logMeshes[p];
            glBegin(GL_QUAD_STRIP);
            for (int k = 0; k < RimPointCount; ++k) {
                logColor(k);
                logVertex(mesh.rings[s][k]);
                logVertex(mesh.rings[s + 1][k]);
            }
            glEnd();
        }
    }
}

} // namespace

void renderFrame() {
    followAspect();
    updateTitle();

    // Scene step, also while the animation is stopped: the scene decides what a pause means.
    stepScene(frameDelta);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The fire is out: ask for the window to close, and still draw this frame in full.
    if (extinguishing && particleCount == 0) {
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    drawLogs();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // Flames write no depth and are never hidden by the logs.
    glEnable(GL_BLEND);
    const int count = particleCount;
    for (int i = 0; i < count; ++i) {
        const Particle& f = particles[i];
        drawFlame(f.screenX, f.screenY, f.halfWidth, f.halfHeight, f.opacity);
    }
    glDisable(GL_BLEND);

    if (fpsDisplayed) {
        drawFpsDisplay();
    }

    frameCount = frameCount + 1;
}

void shiftFrameClock(double seconds) {
    lastFpsTime = float(double(lastFpsTime) - seconds);
}

void resetFrameCount() {
    frameCount = 0;
    lastFpsTime = NAN;
    shownRate = NAN;
}

FlameHexagon flameHexagon(float x, float y, float halfWidth, float halfHeight) {
    // sin and cos of 60 degrees; each corner is formed in double and rounded to float.
    const double s60 = double(0.8660254f);
    const double c60 = 0.5;
    FlameHexagon h;
    h.left = float(double(x) - double(halfWidth));
    h.right = float(double(x) + double(halfWidth));
    h.innerLeft = float(double(x) - c60 * double(halfWidth));
    h.innerRight = float(double(x) + c60 * double(halfWidth));
    h.top = float(double(y) + s60 * double(halfHeight));
    h.bottom = float(double(y) - s60 * double(halfHeight));
    return h;
}

void drawFlame(float x, float y, float halfWidth, float halfHeight, float alpha) {
    const FlameHexagon h = flameHexagon(x, y, halfWidth, halfHeight);
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(1.0f, 1.0f, 0.0f, alpha);
    glVertex2f(x, y);
    // A transparent red rim, walked clockwise on the screen from the left corner.
    glColor4f(1.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(h.left, y);
    glVertex2f(h.innerLeft, h.top);
    glVertex2f(h.innerRight, h.top);
    glVertex2f(h.right, y);
    glVertex2f(h.innerRight, h.bottom);
    glVertex2f(h.innerLeft, h.bottom);
    glVertex2f(h.left, y);
    glEnd();
}
