// A home of the emulated Win32 for its tests: two windows whose procedure records what it gets,
// their paint state set by the test, and system events the test hands in, taken at the next
// peek as a home takes its system's. Built with the tests natively and under node.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/emulated/queue.h"
#include "platform/platform.h"

struct TestWindow {
    bool used;
    bool visible;
    bool needsPaint;
};

// The home's windows; window(i) is the handle of the i-th (0 or 1).
extern TestWindow testWindows[2];
HWND window(int index);

// What the windows' procedure got, oldest first: "a WM_CHAR 65", "b WM_DESTROY 0", ...
extern std::vector<std::string> delivered;

// Run at the next peek, in order, as the system's events.
extern std::vector<std::function<void()>> systemEvents;

// "a" for window 0, "b" for window 1, "_" for none; and the message's name and wParam.
std::string describe(const MSG& message);

// Every window live and shown, nothing to paint, nothing queued or delivered, no class.
class EmulatedTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override { resetQueue(); }
    // Takes every message the filter lets through and names them, in order, without
    // dispatching them (paint once, then it stops).
    static std::string takeAll(HWND filter = nullptr);
};
