// The performance counter and the debugger output.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"

namespace {

// Measures elapsed time as the difference of two counter readings divided by the frequency, and
// checks debugger output by comparing this plain process with a forked, traced child whose
// standard error runs into a pipe. The two tests share no state.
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

    // A child traced by this process has a debugger attached.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        OutputDebugStringA("PixelFormat Selected: 1\n");
        // Leaves without returning into the test runner, so the child does not run the remaining
        // tests a second time.
        _exit(0);
    }
    // With its own write end closed, the parent's read gets end of file if the child exits without
    // writing, instead of blocking.
    close(pipeEnds[1]);
    char buffer[128] = {};
    ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(std::string(buffer, got > 0 ? size_t(got) : 0), "PixelFormat Selected: 1\n");
}

} // namespace
