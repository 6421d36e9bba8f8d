// The performance counter and the debugger output.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/platform.h"
#include "tests/traced_child.h"

namespace {

// Times a 5 ms SDL_Delay with two counter readings divided by the counter's frequency, then checks
// that OutputDebugStringA leaves standard error empty without a debugger and that debuggerOutputOf
// gets the exact text.
TEST(PlatformClock, CounterMeasuresADelayAndNeverGoesBack) {
    LARGE_INTEGER frequency = {}, first = {}, second = {};
    QueryPerformanceFrequency(&frequency);
    ASSERT_GT(frequency.QuadPart, 0) << "a counter that counts";
    QueryPerformanceCounter(&first);
    SDL_Delay(5);
    QueryPerformanceCounter(&second);
    double seconds = double(second.QuadPart - first.QuadPart) / double(frequency.QuadPart);
    EXPECT_GE(seconds, 0.005) << "5 ms passed";
    EXPECT_LT(seconds, 1.0);
}

TEST(PlatformDebugOutput, GoesToStandardErrorOnlyUnderADebugger) {
    ::testing::internal::CaptureStderr();
    OutputDebugStringA("unseen\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no debugger: nothing";

    // The skip comes after the check without a debugger, so that half still runs where nothing can
    // attach.
    if (!debuggerCanAttach()) {
        GTEST_SKIP() << "no debugger can attach here (no ptrace: qemu-user has none)";
    }
    EXPECT_EQ(debuggerOutputOf([] { OutputDebugStringA("PixelFormat Selected: 1\n"); }),
              "PixelFormat Selected: 1\n");
}

} // namespace
