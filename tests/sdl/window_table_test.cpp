// The window table headless: classes, creation with its WM_CREATE, showing, size reports,
// paint state, the sight queries, the default close and titles.
#include <SDL_opengl.h>

#include "platform_fixture.h"

namespace {

// Opens windows through the fixture and compares three views of them: the messages testProc
// recorded, the answers of the window calls, and SDL's own window found by its id. Changes come
// either from calls such as ShowWindow or from SDL events pushed as the system would send them,
// which take effect when PeekMessageA next runs. Tests reset seenCount before a step they measure,
// and validate the window where an older paint would blur the result.
TEST_F(PlatformTest, ClassNamesRegisterOnce) {
    WNDCLASSA again = {};
    again.lpfnWndProc = testProc;
    again.lpszClassName = "Test";
    EXPECT_EQ(RegisterClassA(&again), 0) << "a second class of the same name is refused";
    again.lpszClassName = "Other";
    EXPECT_NE(RegisterClassA(&again), 0) << "another name registers";
    EXPECT_EQ(
        CreateWindowExA(0, "Missing", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr)
        << "no window of an unknown class";
}

// WM_CREATE runs inside CreateWindowExA, so testProc has already chosen the pixel format and made
// the context current when create() returns; the GL queries further down depend on that context.
TEST_F(PlatformTest, CreationHandlesWmCreateAndGivesAHiddenWindowWithItsContext) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    ASSERT_GE(seenCount, 1);
    EXPECT_EQ(seen[0].message, WM_CREATE) << "WM_CREATE is the first message, before return";
    EXPECT_STREQ(platformWindowTitle(window), "Test window");
    SDL_Window* sdlWindow = SDL_GetWindowFromID(platformWindowId(window));
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Test window");
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_HIDDEN, 0u) << "created hidden";
    EXPECT_FALSE(platformNeedsPaint(window)) << "a hidden window needs no paint";

    ASSERT_NE(createdContext, nullptr);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr) << "WM_CREATE made the context current";
    GLint depthBits = 0, alphaBits = 0, redBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    EXPECT_GE(depthBits, 16) << "the 16-bit depth buffer asked for";
    EXPECT_EQ(alphaBits, 0) << "no alpha asked for";
    EXPECT_EQ(redBits, 8) << "8 bits per colour for a 24-bit desktop";
}

// The two failures end differently: a refusal by the procedure takes the window away again, while
// a missing context still gives a window, because testProc returns createResult whatever
// wglCreateContext gave.
TEST_F(PlatformTest, CreationFailsWhenWmCreateRefusesOrNoContextCanBeMade) {
    createResult = -1;
    EXPECT_EQ(create(), nullptr) << "WM_CREATE returning -1 gives no window";
    EXPECT_EQ(countSeen(WM_DESTROY), 1) << "the refused window is destroyed";

    createResult = 0;
    // The forced failure stays set until the next SetUp clears it.
    platformFailContextCreation(true);
    HWND window = create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(createdContext, nullptr) << "the forced failure gives no context";
}

TEST_F(PlatformTest, SizeChangesReachTheProcedureAtOnceAndMarkPaint) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    // The pointer leads into the seen array, so it is read before seenCount is reset and new
    // messages overwrite the slots.
    const Seen* shown = lastSeen(WM_SIZE);
    ASSERT_NE(shown, nullptr) << "showing reports the client size";
    EXPECT_EQ(LOWORD(shown->lParam), 640) << "no window manager: the client is the whole 640";
    EXPECT_EQ(HIWORD(shown->lParam), 480);
    drain();
    ValidateRect(window, nullptr);

    SDL_Window* sdlWindow = SDL_GetWindowFromID(platformWindowId(window));
    SDL_SetWindowSize(sdlWindow, 300, 200);
    seenCount = 0;
    MSG message;
    // Nothing is dispatched here, so a WM_SIZE in the record was sent to testProc straight from
    // the peek. The new 300 by 200 arrives packed in lParam, width in the low word and height in
    // the high word.
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(countSeen(WM_SIZE), 1) << "sent during the peek, not queued";
    EXPECT_EQ(seen[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(seen[0].lParam), 300);
    EXPECT_EQ(HIWORD(seen[0].lParam), 200);
    EXPECT_TRUE(platformNeedsPaint(window)) << "a new width and height invalidate the window";

    seenCount = 0;
    pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(countSeen(WM_SIZE), 1);
    EXPECT_EQ(seen[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(seen[0].lParam, 0) << "0 by 0 while minimised";
    // The paint asked for while minimised yields no message now; after the restore below a
    // WM_PAINT does arrive.
    InvalidateRect(window, nullptr, 0);
    EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0)
        << "a minimised window has no client area to paint";

    seenCount = 0;
    pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(countSeen(WM_SIZE), 1);
    EXPECT_EQ(LOWORD(seen[0].lParam), 300) << "restored to its size";
    EXPECT_EQ(message.message, WM_PAINT) << "and painted again";

    // The window is already 300 by 200 and was reported so after the restore, so this event
    // carries no news.
    seenCount = 0;
    pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(countSeen(WM_SIZE), 0) << "an unchanged size is not reported again";
}

TEST_F(PlatformTest, UpdateWindowSendsPaintOnlyWhenNeeded) {
    HWND window = create();
    seenCount = 0;
    UpdateWindow(window);
    EXPECT_EQ(countSeen(WM_PAINT), 0) << "hidden: nothing to paint";
    ShowWindow(window, SW_SHOW);
    // UpdateWindow calls the procedure directly, so the paint is recorded without a peek or
    // dispatch. testProc passes it on to DefWindowProcA, and the need for paint remains until
    // ValidateRect.
    UpdateWindow(window);
    EXPECT_EQ(countSeen(WM_PAINT), 1) << "shown: one paint, sent straight";
    EXPECT_TRUE(platformNeedsPaint(window)) << "sending paint does not validate";
    ValidateRect(window, nullptr);
    UpdateWindow(window);
    EXPECT_EQ(countSeen(WM_PAINT), 1) << "validated: no paint";
}

// What the loop asks before it sleeps: minimised, shown, the client area, in every state the
// window system can put the window in; and a hidden or minimised window is never painted.
TEST_F(PlatformTest, SightQueriesFollowTheWindowSystem) {
    HWND window = create();
    struct Step {
        const char* what;
        Uint8 event; // 0: ShowWindow instead of an event
        BOOL iconic, visible;
        long width, height;
    } steps[] = {
        {"shown", 0, 0, 1, 640, 480},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, 1, 1, 0, 0},
        {"restored", SDL_WINDOWEVENT_RESTORED, 0, 1, 640, 480},
        {"hidden by the system", SDL_WINDOWEVENT_HIDDEN, 0, 0, 640, 480},
        {"shown by the system", SDL_WINDOWEVENT_SHOWN, 0, 1, 640, 480},
    };
    // Starting from ones shows that left and top are really written as 0.
    RECT client = {1, 1, 1, 1};
    EXPECT_EQ(IsWindowVisible(window), 0) << "not shown yet";
    ASSERT_EQ(GetClientRect(window, &client), 1);
    EXPECT_EQ(client.right, 640) << "the client size is known before the window is shown";
    for (const Step& step : steps) {
        if (step.event == 0) {
            ShowWindow(window, SW_SHOW);
        } else {
            pushWindowEvent(window, step.event);
        }
        drain();
        // Asking for paint in each step means that an empty peek comes from the window's state and
        // not from the lack of a request. In the minimised step visible and iconic are both 1, so
        // 1 && !1 expects no paint.
        InvalidateRect(window, nullptr, 0);
        MSG message = {};
        bool painted = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0;
        ValidateRect(window, nullptr);
        EXPECT_EQ(IsIconic(window), step.iconic) << step.what;
        EXPECT_EQ(IsWindowVisible(window), step.visible) << step.what;
        ASSERT_EQ(GetClientRect(window, &client), 1) << step.what;
        EXPECT_EQ(client.left, 0) << step.what;
        EXPECT_EQ(client.top, 0) << step.what;
        EXPECT_EQ(client.right, step.width) << step.what;
        EXPECT_EQ(client.bottom, step.height) << step.what;
        EXPECT_EQ(painted, step.visible && !step.iconic) << step.what << ": painted or not";
    }
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(IsWindowVisible(window), 0) << "a destroyed window";
    EXPECT_EQ(IsIconic(window), 0);
    EXPECT_EQ(GetClientRect(window, &client), 0);
}

TEST_F(PlatformTest, CloseRequestDestroysTheWindowThroughDefaultHandling) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    PostMessageA(window, WM_CHAR, 'x', 0); // queued for a window that goes away
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    MSG message = {};
    bool quit = false;
    // The close takes several turns: the SDL event becomes WM_CLOSE, its default handling destroys
    // the window, testProc answers WM_DESTROY with PostQuitMessage(0), and WM_QUIT is peeked last.
    // The limit of 10 passes ends the loop even if no quit arrives.
    for (int pass = 0; pass < 10 && !quit; ++pass) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            quit = message.message == WM_QUIT;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    EXPECT_TRUE(quit) << "the close ends in WM_QUIT";
    EXPECT_EQ(message.wParam, 0u) << "with code 0";
    EXPECT_EQ(countSeen(WM_CLOSE), 1);
    EXPECT_EQ(countSeen(WM_DESTROY), 1) << "WM_CLOSE's default handling destroys the window";
    EXPECT_EQ(GetDC(window), nullptr) << "the handle names no window any more";
    // message still holds the WM_QUIT that ended the loop, which belongs to no window.
    EXPECT_EQ(DispatchMessageA(&message), 0) << "a message without a window goes nowhere";
}

TEST_F(PlatformTest, TitlesAreReplaced) {
    HWND window = create();
    EXPECT_EQ(SetWindowTextA(window, "Test - 60 fps"), 1);
    EXPECT_STREQ(platformWindowTitle(window), "Test - 60 fps");
    // The title is read back two ways, from the platform and from SDL's window, and both have to
    // show the new text.
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(platformWindowId(window))),
                 "Test - 60 fps");
}

} // namespace
