// A fresh window system for the shell's tests: SDL's offscreen driver, no windows or classes
// left from an earlier test, and the shell's and renderer's shared values at program start.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/shell_state.h"
#include "traced_child.h"

class ShellTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override { resetShellState(); }
    void TearDown() override { resetShellState(); }

    static void pushEvent(SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void pushKey(HWND window, SDL_Keycode key, SDL_Scancode scancode) {
        pushEvent(keyDownEvent(window, key, scancode));
    }
    static void pushWindowEvent(HWND window, Uint8 kind) { pushEvent(windowEvent(window, kind)); }
};

// For the tests of the program's own window: opens it as WinMain does (class "Emberlet" with
// the program's window procedure, 640x480), makes it the main window and shows it.
class ProgramWindowTest : public ShellTest {
  protected:
    void openProgramWindow() {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProc;
        windowClass.lpszClassName = "Emberlet";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window =
            CreateWindowExA(WS_EX_LEFT, "Emberlet", "Emberlet", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        mainWindow = window;
        ShowWindow(window, SW_SHOW);
    }

    HWND window = nullptr;
};
