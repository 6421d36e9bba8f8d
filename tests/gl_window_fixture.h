// A test window with a current OpenGL context on Mesa's software renderer, made through the
// platform layer over SDL's offscreen video driver, plus pixel read-back and PNG artefacts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/view_volume.h"
#include "testing/frame_image.h"

// The visible rectangle of the flat view: left, right, bottom, top in view units.
using ViewBounds = ViewVolume;

// Opens the process's one test window on first use, shows it and makes its context current;
// true when a context is current. The window is kept for the whole test run.
bool openTestWindow();

// The size of the window's drawable, the largest client area a test may simulate.
int drawableWidth();
int drawableHeight();

// Reports a client area as the window's size event does: clientWidth, clientHeight and the
// viewport (the viewport is left alone for a zero height).
void simulateSize(int width, int height);

// Returns the renderer and the scene to their state at program start, before initRenderer
// (each module's own reset, resetRendererState), with the test window as the main window, its
// initial title, and a new context's OpenGL state.
void resetToProgramStart();

// Reads the colour buffer's lower-left width x height pixels (the current client area).
Image readPixels(int width, int height);
Image readClientArea();
// The depth buffer's window depths (0 near to 1 far) over the same area.
std::vector<float> readDepth(int width, int height);

// Where a view-space point lands, in window pixels (fractional), for given view bounds and the
// current client area.
double windowX(double x, const ViewBounds& b);
double windowY(double y, const ViewBounds& b);
// The view-space centre of pixel (px, py).
double viewX(int px, const ViewBounds& b);
double viewY(int py, const ViewBounds& b);

// Saves the image as a PNG under $EMBERLET_ARTIFACTS (or ./artifacts); returns the path, or an
// empty string when it could not be written.
std::string savePng(const Image& image, const std::string& name);

// Takes every queued message without handling it and returns how many were WM_CLOSE for
// mainWindow. A pending paint is marked done so the queue runs dry.
int takeCloseRequests();

// Starts every test with the window open, a 640x480 client area and the renderer set up as at
// program start.
class RenderTest : public ::testing::Test {
  public:
    // Starts again as at program start with the given client area.
    void start(int width, int height);

  protected:
    void SetUp() override;
};
