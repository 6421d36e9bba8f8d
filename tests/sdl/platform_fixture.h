// The SDL home driven headless (SDL's offscreen driver): a window class whose procedure
// records every message it sees and sets up the program's pixel format and context on
// WM_CREATE, a fresh window system for each test, and SDL events pushed as a user's would be.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/platform_testing.h"

// What the test window procedure saw, in order.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
constexpr int MaxSeen = 64;
extern Seen seen[MaxSeen];
extern int seenCount;
extern LRESULT createResult;      // what WM_CREATE returns
extern bool setUpContextOnCreate; // WM_CREATE sets the pixel format and makes a context
extern HGLRC createdContext;      // that context, deleted on WM_DESTROY

LRESULT testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int countSeen(UINT message);
const Seen* lastSeen(UINT message);

class PlatformTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    void SetUp() override {
        platformResetWindows();
        platformFailContextCreation(false);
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
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_PAINT) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            ++count;
        }
        return count;
    }
    void push(const SDL_Event& event) {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    void pushWindowEvent(HWND window, Uint8 kind) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = platformWindowId(window);
        event.window.event = kind;
        push(event);
    }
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
