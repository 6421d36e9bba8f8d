// Renderer set-up: the fixed OpenGL state, the log colours, and the flat view volume that
// follows the shape of the window.
#include "render/renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "render/frame_inputs.h"
#include "render/view_volume.h"
#include "scene/scene_state.h"
#include "scene/scene_step.h"

float lastAspect = 0.0f;
const float shadeFactors[9] = {0.2f, 0.6f, 1.0f, 0.6f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
const float woodColor[3] = {0.43f, 0.25f, 0.1f};
float logShades[9][3] = {};

float clientAspect() {
    // The quotient of the two integers is formed in double and held as a float: 640x480 gives
    // 1.33333337, slightly above 4/3. Zero by zero gives a NaN, zero height an infinity.
    return float(double(clientWidth) / double(clientHeight));
}

void setViewVolume(float aspect) {
    const ViewVolume volume = viewVolumeFor(aspect);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(volume.left, volume.right, volume.bottom, volume.top);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    lastAspect = aspect;
}

void followAspect() {
    const float aspect = clientAspect();
    // A minimised window (zero by zero) never counts as a change. A lastAspect that is not a
    // number (the window started minimised) differs from every real ratio, so the first frame
    // with a real client area sets the view volume.
    if (std::isnan(aspect)) {
        return;
    }
    if (aspect != lastAspect) {
        setViewVolume(aspect);
    }
}

bool initRenderer() {
    setViewVolume(clientAspect());

    // Culling discards front faces, which keep the initial counter-clockwise winding: the log
    // meshes wind every face that faces the camera clockwise on the screen.
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    for (int k = 0; k < 9; ++k) {
        for (int c = 0; c < 3; ++c) {
            logShades[k][c] = float(double(woodColor[c]) * double(shadeFactors[k]));
        }
    }

    sceneTime = 0.0f;
    timeScale = 1.0f;
    resetScene();
    return true;
}

void resetRenderer() {
    lastAspect = 0.0f;
    for (auto& shade : logShades) {
        shade[0] = shade[1] = shade[2] = 0.0f;
    }
}
