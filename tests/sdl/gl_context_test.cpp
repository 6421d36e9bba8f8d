// Pixel formats and OpenGL contexts headless: which formats are taken, and which context is
// current after each call.
#include <SDL_opengl.h>

#include "app/pixel_format.h"
#include "platform_fixture.h"

namespace {

// Exercises the context calls on windows opened through the fixture, where setUpContextOnCreate
// decides whether testProc has already chosen a pixel format and made a context before create()
// returns. One test follows the current context as contexts are made, released and deleted; the
// other changes one field of the program's pixel format request at a time and compares the index
// returned.
TEST_F(PlatformTest, ContextNeedsAPixelFormatAndIsNotMadeCurrentByCreation) {
    setUpContextOnCreate = false;
    HWND window = create();
    ASSERT_NE(window, nullptr) << "a window without a pixel format still appears";
    HDC dc = GetDC(window);
    EXPECT_EQ(GetDC(window), dc) << "the window keeps one device context";
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no context without a pixel format";

    // The reset drops the window classes too, so "Test" has to be registered again before the next
    // create().
    platformResetWindows();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = testProc;
    windowClass.lpszClassName = "Test";
    RegisterClassA(&windowClass);
    setUpContextOnCreate = true;
    HWND first = create();
    ASSERT_NE(first, nullptr);
    // testProc left its own context current during creation; releasing it first lets the later
    // null check show that wglCreateContext alone makes nothing current.
    wglMakeCurrent(GetDC(first), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "null leaves no context current";
    HGLRC second = wglCreateContext(GetDC(first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "a new context is not made current";
    EXPECT_EQ(wglMakeCurrent(GetDC(first), second), 1);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(SwapBuffers(GetDC(first)), 1);
    EXPECT_EQ(wglDeleteContext(second), 1);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "deleting the current context releases it";
    EXPECT_EQ(wglDeleteContext(second), 0) << "a deleted context is gone";
}

TEST_F(PlatformTest, ChoosePixelFormatAcceptsOnlyWindowRgbaOpenGlFormats) {
    setUpContextOnCreate = false;
    HWND window = create();
    HDC dc = GetDC(window);
    struct Case {
        const char* what;
        void (*change)(PIXELFORMATDESCRIPTOR&);
        int expected;
    } cases[] = {
        {"the program's request", [](PIXELFORMATDESCRIPTOR&) {}, 1},
        {"16-bit colour", [](PIXELFORMATDESCRIPTOR& p) { p.cColorBits = 16; }, 1},
        {"no OpenGL", [](PIXELFORMATDESCRIPTOR& p) { p.dwFlags &= ~PFD_SUPPORT_OPENGL; }, 0},
        {"not for a window", [](PIXELFORMATDESCRIPTOR& p) { p.dwFlags &= ~PFD_DRAW_TO_WINDOW; }, 0},
        {"colour index", [](PIXELFORMATDESCRIPTOR& p) { p.iPixelType = 1; }, 0},
        {"wrong record size", [](PIXELFORMATDESCRIPTOR& p) { p.nSize = 36; }, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from an unchanged request, so a failure points to its own single
        // change.
        PIXELFORMATDESCRIPTOR pfd = pixelFormatRequestFor(dc);
        c.change(pfd);
        EXPECT_EQ(ChoosePixelFormat(dc, &pfd), c.expected) << c.what;
    }
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), int(SDL_BITSPERPIXEL(mode.format)))
        << "the desktop's colour depth";
}

} // namespace
