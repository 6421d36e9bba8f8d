// Fixed OpenGL state, the log colours and the flat view volume that follows the window's shape.
#pragma once

extern float lastAspect;            // aspect ratio the view volume was last set for
extern const float shadeFactors[9]; // brightness of each log rim point
extern const float woodColor[3];    // red, green, blue
extern float logShades[9][3];       // woodColor * shadeFactors[k], per rim point

// Sets the view volume, the fixed OpenGL state and the colours, then resets the scene.
// Needs a current OpenGL context and the client size. Always returns true.
bool initRenderer();

// Applies the view-volume rule (viewVolumeFor) for `aspect` and stores it in lastAspect.
void setViewVolume(float aspect);

// The client area's aspect ratio: width / height in double precision, held as a float.
float clientAspect();

// Sets the view volume again when the client area's aspect ratio has changed.
void followAspect();

// The renderer as the program is loaded, before initRenderer: lastAspect 0, no log shades.
void resetRenderer();
