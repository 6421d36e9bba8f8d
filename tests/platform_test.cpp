// The platform layer driven headless: windows and their creation, the pixel format and the
// OpenGL context, the message queue fed from SDL events, paint state, boxes and the clock.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/pixel_format.h"
#include "platform/additions.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"

namespace {

// What the test window procedure saw, in order.
struct Seen {
    UINT message;
    WPARAM wParam;
    // For WM_SIZE the low word is the width and the high word the height, so the tests take it
    // apart with LOWORD and HIWORD.
    LPARAM lParam;
};
// The log testProc writes and the helpers below read. It stops filling at 64 entries, while later
// messages are still handled but no longer counted. Tests start a new count by setting seenCount
// to 0, which leaves the old entries in place to be overwritten.
Seen seen[64];
int seenCount = 0;
// What testProc answers to WM_CREATE: 0 accepts the window and -1 makes CreateWindowExA give null.
LRESULT createResult = 0;
// False makes WM_CREATE skip the pixel format and the context, for tests that need a device
// context with neither.
bool setUpContextOnCreate = true;
// Holds the context of the latest WM_CREATE that set one up, or null if that attempt failed.
// WM_DESTROY deletes it, so a test must not delete this handle itself while the window lives.
HGLRC createdContext = nullptr;

// Records a message before acting on it, so even a WM_CREATE that is then refused shows up in the
// log. The platform calls this from inside CreateWindowExA, which is why the globals above must be
// set before create() is called.
LRESULT testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (seenCount < 64) {
        seen[seenCount++] = {message, wParam, lParam};
    }
    switch (message) {
    case WM_CREATE:
        if (setUpContextOnCreate) {
            HDC dc = GetDC(window);
            // The order matters: wglCreateContext gives null until the device context has a pixel
            // format, and the context has to exist before it can be made current.
            PIXELFORMATDESCRIPTOR pfd = pixelFormatRequestFor(dc);
            SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
            createdContext = wglCreateContext(dc);
            wglMakeCurrent(dc, createdContext);
        }
        return createResult;
    case WM_DESTROY:
        // Releases the context before deleting it, then posts the quit message with code 0. The
        // close test waits for that very quit message.
        wglMakeCurrent(GetDC(window), nullptr);
        wglDeleteContext(createdContext);
        createdContext = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        // WM_CLOSE and WM_PAINT end up here. The default handling of WM_CLOSE destroys the window,
        // and WM_PAINT is not validated by this procedure, so a window goes on needing paint until
        // a test calls ValidateRect.
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int countSeen(UINT message) {
    int count = 0;
    for (int i = 0; i < seenCount; ++i) {
        count += seen[i].message == message ? 1 : 0;
    }
    return count;
}

// Searches from the newest entry back and gives null if the message was not logged. The pointer
// leads into the log itself, so read it before seenCount is reset and new messages overwrite the
// entry.
const Seen* lastSeen(UINT message) {
    for (int i = seenCount - 1; i >= 0; --i) {
        if (seen[i].message == message) {
            return &seen[i];
        }
    }
    return nullptr;
}

class PlatformTest : public ::testing::Test {
  protected:
    // The last argument 0 keeps a driver already set in the environment, so the tests can be run
    // on a real display by setting the variable outside.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    void SetUp() override {
        // The reset has to come before the registration below: a class name registers once, and
        // each test registers "Test" anew.
        platformResetWindows();
        platformFailContextCreation(false);
        // With 0 no answer is preset, so MessageBoxA takes its real path, which the zenity test
        // depends on.
        platformSetMessageBoxAnswer(0);
        seenCount = 0;
        createResult = 0;
        setUpContextOnCreate = true;
        WNDCLASSA windowClass = {};
        windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = testProc;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = "Test";
        ASSERT_NE(RegisterClassA(&windowClass), 0) << "a fresh class registers";
    }
    void TearDown() override { platformResetWindows(); }

    // Makes a hidden 640 by 480 window of the class registered in SetUp. WM_CREATE has already
    // been through testProc when this returns, and a refusal there comes back as null.
    HWND create() {
        return CreateWindowExA(WS_EX_LEFT, "Test", "Test window",
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                               CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
    }
    // Takes every queued message and dispatches it; returns how many there were.
    int drain() {
        MSG message;
        int count = 0;
        // A pending paint is handed out again on each peek until the window is validated, so
        // dispatching it here would loop without end. The loop stops at the first WM_PAINT
        // instead; posted messages come before paint, so none of them is left behind.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_PAINT) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            ++count;
        }
        return count;
    }
    void push(const SDL_Event& event) {
        SDL_Event copy = event;
        // SDL_PushEvent takes a pointer to a non-const event, hence the copy. It returns 1 when
        // the event is queued, 0 when a filter drops it and a negative number on an error. A
        // failed assertion leaves just this helper, so the calling test carries on.
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    void pushWindowEvent(HWND window, Uint8 kind) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        // The platform is given the SDL window id, not the handle, since that is how an SDL event
        // names its window.
        event.window.windowID = platformWindowId(window);
        event.window.event = kind;
        push(event);
    }
    // Queues a key press without its release. The modifiers travel inside the event, so the
    // keyboard state SDL keeps is not involved.
    void pushKey(HWND window, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = 0,
                 bool repeat = false) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.windowID = platformWindowId(window);
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        push(event);
    }
};

TEST_F(PlatformTest, ClassNamesRegisterOnce) {
    WNDCLASSA again = {};
    again.lpfnWndProc = testProc;
    again.lpszClassName = "Test";
    // SetUp has registered "Test" already, so this first call is the duplicate. The other fields
    // differ from the first registration, which shows that the name alone decides.
    EXPECT_EQ(RegisterClassA(&again), 0) << "a second class of the same name is refused";
    again.lpszClassName = "Other";
    EXPECT_NE(RegisterClassA(&again), 0) << "another name registers";
    EXPECT_EQ(
        CreateWindowExA(0, "Missing", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr)
        << "no window of an unknown class";
}

TEST_F(PlatformTest, CreationHandlesWmCreateAndGivesAHiddenWindowWithItsContext) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    ASSERT_GE(seenCount, 1);
    EXPECT_EQ(seen[0].message, WM_CREATE) << "WM_CREATE is the first message, before return";
    EXPECT_STREQ(platformWindowTitle(window), "Test window");
    // Looks the same window up from SDL's side, so that title and visibility are checked on the
    // real SDL window and not just in the platform's own records.
    SDL_Window* sdlWindow = SDL_GetWindowFromID(platformWindowId(window));
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Test window");
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_HIDDEN, 0u) << "created hidden";
    EXPECT_FALSE(platformNeedsPaint(window)) << "a hidden window needs no paint";

    ASSERT_NE(createdContext, nullptr);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr) << "WM_CREATE made the context current";
    GLint depthBits = 0, alphaBits = 0, redBits = 0;
    // These queries need a current context, and the one WM_CREATE made current is still so after
    // create() returns.
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    EXPECT_GE(depthBits, 16) << "the 16-bit depth buffer asked for";
    EXPECT_EQ(alphaBits, 0) << "no alpha asked for";
    EXPECT_EQ(redBits, 8) << "8 bits per colour for a 24-bit desktop";
}

TEST_F(PlatformTest, CreationFailsWhenWmCreateRefusesOrNoContextCanBeMade) {
    createResult = -1;
    // The refusal comes after testProc has made its context, so the WM_DESTROY checked below is
    // also what deletes that context again.
    EXPECT_EQ(create(), nullptr) << "WM_CREATE returning -1 gives no window";
    EXPECT_EQ(countSeen(WM_DESTROY), 1) << "the refused window is destroyed";

    createResult = 0;
    platformFailContextCreation(true);
    // testProc answers 0 even though it got no context, so the window itself is still created. The
    // flag stays set until the next SetUp clears it.
    HWND window = create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(createdContext, nullptr) << "the forced failure gives no context";
}

TEST_F(PlatformTest, ContextNeedsAPixelFormatAndIsNotMadeCurrentByCreation) {
    setUpContextOnCreate = false;
    HWND window = create();
    ASSERT_NE(window, nullptr) << "a window without a pixel format still appears";
    HDC dc = GetDC(window);
    EXPECT_EQ(GetDC(window), dc) << "the window keeps one device context";
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no context without a pixel format";

    // The reset drops the registered classes along with the windows, so "Test" must be registered
    // again before create() can work.
    platformResetWindows();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = testProc;
    windowClass.lpszClassName = "Test";
    RegisterClassA(&windowClass);
    setUpContextOnCreate = true;
    HWND first = create();
    ASSERT_NE(first, nullptr);
    // Leaves the window's own context alive but not current. From a state with no current context,
    // the next check can tell whether creating a second one changes that.
    wglMakeCurrent(GetDC(first), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "null leaves no context current";
    HGLRC second = wglCreateContext(GetDC(first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "a new context is not made current";
    EXPECT_EQ(wglMakeCurrent(GetDC(first), second), 1);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(SwapBuffers(GetDC(first)), 1);
    // Deletes the second context while it is current. The first one still belongs to
    // createdContext and is left to WM_DESTROY.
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
        // The format number returned: 1 for an accepted request, 0 for a refused one.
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
        // Each case begins with a fresh copy of the program's request, so one change is tested at
        // a time and does not carry over to the next.
        PIXELFORMATDESCRIPTOR pfd = pixelFormatRequestFor(dc);
        c.change(pfd);
        EXPECT_EQ(ChoosePixelFormat(dc, &pfd), c.expected) << c.what;
    }
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    // SDL_BITSPERPIXEL counts colour bits and not storage: a desktop format with 8 bits for each
    // of red, green and blue in a 4-byte pixel gives 24, not 32.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), int(SDL_BITSPERPIXEL(mode.format)))
        << "the desktop's colour depth";
}

TEST_F(PlatformTest, PostedMessagesComeInOrderThenQuitThenPaint) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    // Clears what showing the window queued, so that the messages posted below are the first in
    // line. The pending paint survives, because drain() stops at it.
    drain();
    ASSERT_TRUE(platformNeedsPaint(window)) << "a window just shown needs paint";
    PostMessageA(window, WM_CHAR, 'a', 0);
    PostMessageA(window, WM_CHAR, 'b', 0);
    PostQuitMessage(7);

    MSG message = {};
    // Peeks without removing, so 'a' must come up once more as the first entry of the order below.
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE), 1);
    EXPECT_EQ(message.wParam, WPARAM('a')) << "no-remove copies the oldest";
    struct Expect {
        UINT message;
        // WM_PAINT stands twice at the end because PM_REMOVE does not take it away: the second
        // peek has to find it again.
        WPARAM wParam;
    } order[] = {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}, {WM_QUIT, 7}, {WM_PAINT, 0}, {WM_PAINT, 0}};
    for (const Expect& e : order) {
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
        EXPECT_EQ(message.message, e.message);
        EXPECT_EQ(message.wParam, e.wParam);
    }
    EXPECT_EQ(message.hwnd, window) << "paint names its window and stays until validated";
    ValidateRect(window, nullptr);
    EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0) << "nothing left";
    InvalidateRect(window, nullptr, 0);
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(message.message, WM_PAINT) << "invalidation brings paint back";
}

TEST_F(PlatformTest, QueueHasAFixedSizeAndRefusesMoreWithoutLosingWhatItHolds) {
    HWND window = create();
    int accepted = 0;
    // The limit of 10000 ends the loop if the queue were never to refuse. Each message carries its
    // own number, so 0 to 255 are accepted and the refused one carries 256. The loop below would
    // notice a lost, reordered or overwritten message by its number.
    while (accepted < 10000 && PostMessageA(window, WM_CHAR, WPARAM(accepted), 0)) {
        ++accepted;
    }
    EXPECT_EQ(accepted, 256) << "the queue holds 256 messages";
    MSG message;
    for (int i = 0; i < accepted; ++i) {
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
        ASSERT_EQ(message.wParam, WPARAM(i)) << "in posting order";
    }
    EXPECT_EQ(PostMessageA(window, WM_CHAR, 1, 0), 1) << "room again once taken";
}

TEST_F(PlatformTest, KeyPressesTranslateToOneCharacterEach) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    struct Case {
        const char* what;
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 mod;
        bool repeat;
        // Ctrl with a letter or bracket gives the character code less 64: '[' is 91, so Ctrl+[ is
        // 27, the same as Escape.
        int expected; // -1: no character
    } cases[] = {
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, false, 13},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, false, 13},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, false, 27},
        {"SPACE", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false, 32},
        {"held SPACE repeating", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, true, 32},
        {"a", SDLK_a, SDL_SCANCODE_A, 0, false, 'a'},
        {"shift a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, false, 'A'},
        {"shift 1", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, false, '!'},
        {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, false, -1},
        {"Alt+Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, false, -1},
        {"Ctrl+Return: line feed", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, false, 10},
        {"Ctrl+[: ESC", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_RCTRL, false, 27},
    };
    for (const Case& c : cases) {
        // Starts the count again, so the WM_CHAR check below sees the characters of this key
        // alone.
        seenCount = 0;
        pushKey(window, c.key, c.scancode, c.mod, c.repeat);
        if (c.key == SDLK_SPACE) {
            // SDL also reports the space as text; that must not add a second character.
            SDL_Event text = {};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = platformWindowId(window);
            std::strcpy(text.text.text, " ");
            push(text);
        }
        MSG message = {};
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1) << c.what;
        EXPECT_EQ(message.message, WM_KEYDOWN) << c.what;
        EXPECT_EQ(message.hwnd, window) << c.what;
        // Windows keeps the key's previous state in bit 30 of lParam, which is 1 when the key was
        // already down.
        EXPECT_EQ((uintptr_t(message.lParam) >> 30) & 1, c.repeat ? 1u : 0u)
            << c.what << ": bit 30 marks a repeat";
        // TranslateMessage posts the WM_CHAR rather than delivering it, so it reaches testProc
        // through the drain() below. The window was never validated and still has a paint waiting,
        // but the posted character comes before it.
        TranslateMessage(&message);
        DispatchMessageA(&message);
        drain();
        EXPECT_EQ(countSeen(WM_CHAR), c.expected < 0 ? 0 : 1) << c.what;
        // The count above is an EXPECT and does not stop the test, so a missing character must be
        // caught here before the pointer is used.
        if (c.expected >= 0 && lastSeen(WM_CHAR)) {
            EXPECT_EQ(lastSeen(WM_CHAR)->wParam, WPARAM(c.expected)) << c.what;
        }
    }
}

TEST_F(PlatformTest, CloseRequestDestroysTheWindowThroughDefaultHandling) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    PostMessageA(window, WM_CHAR, 'x', 0); // queued for a window that goes away
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    MSG message = {};
    bool quit = false;
    // Written out in place of drain(), which would swallow the quit message unseen. The path is
    // the SDL close event, WM_CLOSE, the default handling, WM_DESTROY, and the quit message
    // testProc posts. Ten passes leave room for 'x' and a pending paint, and end the loop if the
    // quit never comes.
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
    // The message still holds the WM_QUIT from the loop, which belongs to no window.
    EXPECT_EQ(DispatchMessageA(&message), 0) << "a message without a window goes nowhere";
}

TEST_F(PlatformTest, SizeChangesReachTheProcedureAtOnceAndMarkPaint) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    const Seen* shown = lastSeen(WM_SIZE);
    ASSERT_NE(shown, nullptr) << "showing reports the client size";
    EXPECT_EQ(LOWORD(shown->lParam), 640) << "no window manager: the client is the whole 640";
    EXPECT_EQ(HIWORD(shown->lParam), 480);
    drain();
    // Takes away the paint left from showing, so that a paint needed later can only come from the
    // new size.
    ValidateRect(window, nullptr);

    SDL_Window* sdlWindow = SDL_GetWindowFromID(platformWindowId(window));
    SDL_SetWindowSize(sdlWindow, 300, 200);
    // SDL has queued the size event by now, but the platform has not looked at it yet. The log is
    // emptied here so that the WM_SIZE sent during the peek becomes entry 0.
    seenCount = 0;
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(countSeen(WM_SIZE), 1) << "sent during the peek, not queued";
    EXPECT_EQ(seen[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(seen[0].lParam), 300);
    EXPECT_EQ(HIWORD(seen[0].lParam), 200);
    EXPECT_TRUE(platformNeedsPaint(window)) << "a new width and height invalidate the window";

    seenCount = 0;
    // Pushes the event alone, without minimising the SDL window. The platform has to take its
    // state from the event.
    pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(countSeen(WM_SIZE), 1);
    EXPECT_EQ(seen[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(seen[0].lParam, 0) << "0 by 0 while minimised";
    // Asks for a paint on purpose, to show that it is held back while the window is minimised and
    // not merely absent.
    InvalidateRect(window, nullptr, 0);
    EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0)
        << "a minimised window has no client area to paint";

    seenCount = 0;
    pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(countSeen(WM_SIZE), 1);
    // 300 by 200 is also the size from before minimising, but it is reported again because 0 by 0
    // was reported in between. The SIZE_CHANGED event further down repeats the size last reported
    // and so sends nothing.
    EXPECT_EQ(LOWORD(seen[0].lParam), 300) << "restored to its size";
    EXPECT_EQ(message.message, WM_PAINT) << "and painted again";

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
    // Calls testProc directly, so the paint shows up in the log without a peek or a dispatch.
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
        // A minimised window still counts as visible, so the two answers are independent. The
        // steps build on each other: each starts from the state the one before it left, and their
        // order must be kept.
        BOOL iconic, visible;
        // A hidden window keeps its 640 by 480 client area; a minimised one has 0 by 0.
        long width, height;
    } steps[] = {
        {"shown", 0, 0, 1, 640, 480},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, 1, 1, 0, 0},
        {"restored", SDL_WINDOWEVENT_RESTORED, 0, 1, 640, 480},
        {"hidden by the system", SDL_WINDOWEVENT_HIDDEN, 0, 0, 640, 480},
        {"shown by the system", SDL_WINDOWEVENT_SHOWN, 0, 1, 640, 480},
    };
    // Filled with ones so that the zeros expected for left and top prove that GetClientRect wrote
    // them.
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
        // Empties the queue, and the line after it asks for a paint in every state. Whatever the
        // peek then finds is that paint, so its result tells whether this state lets the window be
        // painted.
        drain();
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
    // Calls the default handling directly to destroy the window. The queries below then get a
    // handle that names no window and must answer 0.
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(IsWindowVisible(window), 0) << "a destroyed window";
    EXPECT_EQ(IsIconic(window), 0);
    EXPECT_EQ(GetClientRect(window, &client), 0);
}

// WaitMessage returns at once while anything waits, and otherwise when an SDL event arrives.
TEST_F(PlatformTest, WaitMessageReturnsForWaitingMessagesAndNewEvents) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    ValidateRect(window, nullptr);
    const struct {
        const char* what;
        // A plain function pointer, so the functions below capture nothing: they get the window as
        // an argument and push SDL events themselves instead of through the fixture's helpers.
        void (*arrange)(HWND);
    } ready[] = {
        {"a posted message", [](HWND w) { PostMessageA(w, WM_CLOSE + 0x400, 0, 0); }},
        {"the quit message", [](HWND) { PostQuitMessage(0); }},
        {"a paint", [](HWND w) { InvalidateRect(w, nullptr, 0); }},
        {"an SDL event",
         [](HWND w) {
             SDL_Event event = {};
             event.type = SDL_WINDOWEVENT;
             event.window.windowID = platformWindowId(w);
             event.window.event = SDL_WINDOWEVENT_EXPOSED;
             SDL_PushEvent(&event);
         }},
    };
    for (const auto& r : ready) {
        r.arrange(window);
        // A reason that WaitMessage overlooks could leave this call asleep, so a failure here may
        // show up as a test that hangs.
        EXPECT_EQ(WaitMessage(), 1) << r.what;
        MSG message = {};
        EXPECT_NE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0)
            << r.what << ": still there for the peek";
        // Removes what is left of this reason, the paint included, so that the next one is alone
        // in making WaitMessage return.
        drain();
        ValidateRect(window, nullptr);
    }
}

TEST_F(PlatformTest, TitlesAreReplaced) {
    HWND window = create();
    EXPECT_EQ(SetWindowTextA(window, "Test - 60 fps"), 1);
    // The title is kept in two places, the platform's record and the SDL window, and both must
    // change.
    EXPECT_STREQ(platformWindowTitle(window), "Test - 60 fps");
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(platformWindowId(window))),
                 "Test - 60 fps");
}

TEST_F(PlatformTest, MessageBoxAnswersAsSet) {
    // A preset answer other than 0 is returned without a dialog, while the text and caption are
    // still recorded. SetUp puts it back to 0 for the next test.
    platformSetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_STREQ(platformLastMessageBoxText(), "text");
    EXPECT_STREQ(platformLastMessageBoxCaption(), "caption");
}

// Away from X11 the box is zenity's. Only a zenity that showed its dialog gives an answer; one
// that could not, could not run, or was killed gives 0 and says why.
TEST_F(PlatformTest, ZenityBoxAnswersOnlyWhenItWasShown) {
    struct Case {
        const char* what;
        const char* zenity; // script put first on PATH as `zenity`; null: the installed one
        UINT flags;
        int expected;
        const char* failure; // part of messageBoxFailure() when 0 is expected
    } cases[] = {
        {"the installed zenity with no display", nullptr, MB_ICONERROR, 0,
         "zenity showed no box (exit status 1)"},
        {"no zenity on PATH", "", MB_OKCANCEL, 0, "cannot run zenity: No such file"},
        {"zenity killed", "kill -9 $$", MB_OKCANCEL, 0, "zenity was ended by signal 9"},
        {"Cancel pressed", "echo Cancel; exit $ZENITY_EXTRA", MB_OKCANCEL, IDCANCEL, ""},
        {"closed, OK and Cancel", "exit $ZENITY_ESC", MB_OKCANCEL, IDCANCEL, ""},
        {"closed, OK alone", "exit $ZENITY_ESC", MB_ICONERROR, IDOK, ""},
    };
    std::string saved[3];
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "PATH"};
    for (int i = 0; i < 3; ++i) {
        // Copies the values, because the pointers from getenv may not outlast the changes below. A
        // variable that was not set is saved as empty, and the restoring loop leaves it unset.
        saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
    }
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    char folder[] = "/tmp/emberlet-zenity-XXXXXX";
    // mkdtemp writes the real name over the X characters, which is why folder is a writable array
    // and holds the path from here on.
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string script = std::string(folder) + "/zenity";
    for (const Case& c : cases) {
        // Clears the script of the case before. It fails without effect when there is none.
        std::remove(script.c_str());
        if (c.zenity && c.zenity[0]) {
            std::FILE* file = std::fopen(script.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fprintf(file, "#!/bin/sh\n%s\n", c.zenity);
            std::fclose(file);
            // A file from fopen has no execute permission, and the script could not be run as a
            // command without it.
            chmod(script.c_str(), 0755);
        }
        // With a null script the saved PATH leads to the installed program; otherwise the test's
        // folder is the whole PATH. The scripts still run there, because their interpreter is
        // named by its full path and kill, echo and exit are built into the shell.
        setenv("PATH", c.zenity ? folder : saved[2].c_str(), 1);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.flags), c.expected) << c.what;
        EXPECT_NE(std::strstr(messageBoxFailure(), c.failure), nullptr)
            << c.what << ": the reason given was \"" << messageBoxFailure() << "\"";
        // The substring check above also passes when no reason is expected, so an answered case
        // needs this exact comparison to show that no old reason is left.
        if (c.expected != 0) {
            EXPECT_STREQ(messageBoxFailure(), "") << c.what << ": an answer is no failure";
        }
    }
    // rmdir removes just an empty folder, so the last script has to go first.
    std::remove(script.c_str());
    rmdir(folder);
    for (int i = 0; i < 3; ++i) {
        if (!saved[i].empty()) {
            setenv(names[i], saved[i].c_str(), 1);
        }
    }
}

TEST(PlatformClock, CounterMeasuresADelayAndNeverGoesBack) {
    LARGE_INTEGER frequency = {}, first = {}, second = {};
    QueryPerformanceFrequency(&frequency);
    ASSERT_GT(frequency.QuadPart, 0) << "a counter that counts";
    QueryPerformanceCounter(&first);
    SDL_Delay(5);
    QueryPerformanceCounter(&second);
    // Ticks divided by ticks per second: at a frequency of 1000000000, a difference of 5000000
    // ticks is 0.005 seconds. The upper bound below catches a frequency that does not fit the
    // counter's unit.
    double seconds = double(second.QuadPart - first.QuadPart) / double(frequency.QuadPart);
    EXPECT_GE(seconds, 0.005) << "5 ms passed";
    EXPECT_LT(seconds, 1.0);
}

TEST(PlatformDebugOutput, GoesToStandardErrorOnlyUnderADebugger) {
    ::testing::internal::CaptureStderr();
    OutputDebugStringA("unseen\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no debugger: nothing";

    // A child traced by this process has a debugger attached.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The child is needed because being traced is a property of a whole process. It sends its
    // standard error into the pipe, asks to be traced by its parent and writes one line for the
    // parent to read.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Must come before the output call, so that the text goes into the pipe and not to the
        // test run's own standard error.
        dup2(pipeEnds[1], STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        OutputDebugStringA("PixelFormat Selected: 1\n");
        // Ends the child without running exit handlers or flushing buffers copied from the parent,
        // which would otherwise act a second time.
        _exit(0);
    }
    // The parent gives up its own write end, so that read returns 0 once the child has ended
    // without writing. With that end still open it would wait for ever.
    close(pipeEnds[1]);
    char buffer[128] = {};
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    // Collects the ended child so that it does not stay behind as a zombie.
    waitpid(child, &status, 0);
    // A failed read gives -1, which would turn into a huge length as size_t, so anything not above
    // 0 counts as empty text.
    EXPECT_EQ(std::string(buffer, got > 0 ? size_t(got) : 0), "PixelFormat Selected: 1\n");
}

} // namespace
