// The program's window on a real X server (run under Xvfb by e2e/x11_window_test.sh): the
// pixel format it gets through GLX, its client size, and a resize made by the X server.
#include <GL/gl.h>

#include "render/renderer.h"
#include "shell_fixture.h"

namespace {

class X11WindowTest : public ProgramWindowTest {
  protected:
    // Calls ShellTest::SetUp directly instead of going through ProgramWindowTest, and clears
    // SDL_VIDEODRIVER before the window opens, because SDL reads that variable when its video
    // starts.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on an X display";
        unsetenv("SDL_VIDEODRIVER");
        openProgramWindow();
        // A fatal assertion inside openProgramWindow only returns from that helper, so the driver
        // name is compared only if the window opened.
        if (!HasFatalFailure()) {
            ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        }
    }
};

TEST_F(X11WindowTest, WindowGetsTheDoubleBufferedRgbaFormatWithADepthBuffer) {
    // These queries need the context that SetUp left current. A failed query leaves its variable
    // at the starting value, which fails the colour and depth checks but would pass those for
    // alpha and stencil.
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(doubleBuffered, GL_TRUE) << "double-buffered";
    EXPECT_EQ(red, 8) << "8 bits per colour on a 24-bit screen";
    EXPECT_EQ(green, 8);
    EXPECT_EQ(blue, 8);
    EXPECT_EQ(alpha, 0) << "no alpha asked for";
    EXPECT_EQ(stencil, 0) << "no stencil asked for";
    EXPECT_GE(depth, 16) << "at least the 16-bit depth buffer asked for";
    EXPECT_EQ(GetDeviceCaps(deviceContext, BITSPIXEL), 24) << "Xvfb's screen is 24 bits deep";
    EXPECT_EQ(pixelFormatRequest.cColorBits, 24);
}

TEST_F(X11WindowTest, ClientAreaIsTheWholeSizeWithoutAWindowManagerAndFollowsResizes) {
    EXPECT_EQ(clientWidth, 640) << "no window manager, so no frame to take off";
    EXPECT_EQ(clientHeight, 480);
    initRenderer();
    SDL_SetWindowSize(SDL_GetWindowFromID(platformWindowId(window)), 500, 300);
    MSG message;
    // X11 reports the new size later, as an event, so this polls for about a second at most (100
    // passes of 10 ms). Messages taken are not dispatched here: clientWidth has to change during
    // PeekMessageA itself.
    for (int pass = 0; pass < 100 && clientWidth != 500; ++pass) {
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        SDL_Delay(10);
    }
    EXPECT_EQ(clientWidth, 500) << "the X server's new size reached WM_SIZE";
    EXPECT_EQ(clientHeight, 300);
    EXPECT_TRUE(platformNeedsPaint(window)) << "the resized window needs paint";
    // Elements 2 and 3 are width and height. The test sets no viewport, so 500x300 must come from
    // the resize handling.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 500);
    EXPECT_EQ(viewport[3], 300);
}

} // namespace
