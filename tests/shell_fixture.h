// A fresh window system for the shell's tests: SDL's offscreen driver, no windows or classes
// left from an earlier test, and the shell's and renderer's shared values at program start.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/shell_state.h"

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

// Runs `body` in a child process that this process traces, so that the child has a debugger
// attached, and returns what the child wrote to standard error.
template <typename Body> std::string debuggerOutputOf(Body body) {
    int ends[2];
    if (pipe(ends) != 0) {
        return "<no pipe>";
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        body();
        _exit(0);
    }
    close(ends[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(got));
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}
