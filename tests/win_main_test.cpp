// WinMain through the real platform layer headless: the help box, the start-up failures that
// can be brought about (a taken class, no OpenGL context), and the message loop's order of
// messages and frames, driven by SDL events.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <time.h>

#include "scene/scene_state.h"
#include "shell_fixture.h"

namespace {

constexpr const char* FatalCaption = "Fatal Blow";

// What the loop dispatched, in order, with the frame count at the time.
struct Dispatched {
    UINT message;
    WPARAM wParam;
    bool toWindow;
    int32_t framesBefore;
    float elapsed, frameDelta;
};
Dispatched dispatchLog[4096];
int logCount = 0;
// Steps of the scripted run: each one pushes SDL events once the loop reaches it.
int stage = 0;
int stageStart[8];

void pushKeyDown(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event = keyDownEvent(mainWindow, key, scancode);
    SDL_PushEvent(&event);
}

void scriptedRun(const MSG* message) {
    if (logCount < 4096) {
        dispatchLog[logCount++] = {message->message, message->wParam, message->hwnd != nullptr,
                                   frameCount,       elapsed,         frameDelta};
    }
    int paints = 0;
    for (int i = stageStart[stage]; i < logCount; ++i) {
        paints += dispatchLog[i].message == WM_PAINT ? 1 : 0;
    }
    if (stage == 0 && paints == 3) {
        // Three keys at once: ENTER, SPACE and an ordinary letter.
        stage = 1;
        stageStart[stage] = logCount;
        pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
        pushKeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE);
        pushKeyDown(SDLK_q, SDL_SCANCODE_Q);
    } else if (stage == 1 && paints == 3) {
        stage = 2;
        stageStart[stage] = logCount;
        SDL_Event close = windowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE);
        SDL_PushEvent(&close);
    }
}

int indexOf(UINT message, int from = 0) {
    for (int i = from; i < logCount; ++i) {
        if (dispatchLog[i].message == message) {
            return i;
        }
    }
    return -1;
}

class WinMainTest : public ShellTest {
  protected:
    int run() {
        static char commandLine[] = "";
        return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    }
};

TEST_F(WinMainTest, HelpTextIsTheFiveLinesWithItsBlanks) {
    EXPECT_EQ(std::string(helpText), std::string(" \"  \" : rotate/stop camera\n") +
                                         " ENTER : stop fire animation\n" +
                                         " ESC : put water on the fire\n" + "\n" + "Enjoy it :-)" +
                                         std::string(8, ' ') + "Tamsk / Drevok\n");
}

TEST_F(WinMainTest, CancelEndsWithZeroBeforeAnyWindowClass) {
    platformSetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(run(), 0);
    EXPECT_STREQ(platformLastMessageBoxText(), helpText);
    EXPECT_STREQ(platformLastMessageBoxCaption(), "Emberlet");
    EXPECT_EQ(mainWindow, nullptr) << "no window";
    WNDCLASSA probe = {};
    probe.lpfnWndProc = windowProc;
    probe.lpszClassName = "Emberlet";
    EXPECT_NE(RegisterClassA(&probe), 0) << "the class was never registered";
}

// Each start-up failure shows its box with the caption "Fatal Blow", says the same on standard
// error and ends with status 1.
TEST_F(WinMainTest, StartUpFailuresAreReportedAndEndWithOne) {
    struct Case {
        const char* what;
        void (*arrange)();
        const char* text;
    } cases[] = {
        {"class already taken",
         [] {
             WNDCLASSA taken = {};
             taken.lpfnWndProc = windowProc;
             taken.lpszClassName = "Emberlet";
             RegisterClassA(&taken);
         },
         "Failed to register the idiot window class, right before creating the window."},
        {"no OpenGL context", [] { platformFailContextCreation(true); },
         "Failed to create the effect window."},
    };
    for (const Case& c : cases) {
        resetShellState();
        platformSetMessageBoxAnswer(IDOK);
        c.arrange();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 1) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "emberlet: " + std::string(c.text) + "\n")
            << c.what;
        EXPECT_STREQ(platformLastMessageBoxText(), c.text) << c.what;
        EXPECT_STREQ(platformLastMessageBoxCaption(), FatalCaption) << c.what;
        EXPECT_EQ(mainWindow, nullptr) << c.what << ": no window kept";
        EXPECT_FALSE(running) << c.what;
    }
}

// With no display for the help box (and so none for a zenity), the program says so, gives the
// help text on standard error and starts the fire as after OK.
TEST_F(WinMainTest, HelpBoxThatCannotAppearIsPrintedAndTheFireStarts) {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    platformObserveDispatch([](const MSG* message) {
        if (message->message == WM_PAINT && frameCount == 2) {
            SDL_Event close = windowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE);
            SDL_PushEvent(&close);
        }
    });
    ::testing::internal::CaptureStderr();
    int status = run();
    std::string err = ::testing::internal::GetCapturedStderr();
    platformObserveDispatch(nullptr);
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
    }

    EXPECT_EQ(status, 0) << "the fire ran and was closed";
    EXPECT_GE(frameCount, 2) << "the fire started";
    const std::string line = "emberlet: cannot show the help box: ";
    size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << "standard error was:\n" << err;
    size_t end = err.find('\n', at);
    EXPECT_GT(end, at + line.size()) << "a reason follows: " << err;
    EXPECT_EQ(err.compare(end + 1, std::string::npos, helpText), 0)
        << "the help text follows the line; standard error was:\n"
        << err;
}

TEST_F(WinMainTest, LoopDrawsWhenIdleTakesKeysAndEndsOnClose) {
    platformSetMessageBoxAnswer(IDOK);
    logCount = 0;
    stage = 0;
    stageStart[0] = 0;
    platformObserveDispatch(scriptedRun);
    int status = run();
    platformObserveDispatch(nullptr);

    EXPECT_EQ(status, 0) << "the quit code";
    EXPECT_FALSE(running) << "false once the loop has ended";
    ASSERT_EQ(stage, 2) << "the run reached its close";
    ASSERT_GE(logCount, 4);

    // The paint left pending by UpdateWindow comes first, with nothing drawn before it.
    EXPECT_EQ(dispatchLog[0].message, WM_PAINT);
    EXPECT_EQ(dispatchLog[0].framesBefore, 0) << "the paint during UpdateWindow drew nothing";
    EXPECT_EQ(dispatchLog[0].elapsed, 0.0f) << "and did not read the clock";
    EXPECT_EQ(dispatchLog[1].framesBefore, 1) << "the first loop paint drew the first frame";
    EXPECT_GT(dispatchLog[1].elapsed, 0.0f);
    EXPECT_EQ(dispatchLog[1].frameDelta, std::min(dispatchLog[1].elapsed, float(frameDeltaLimit())))
        << "the first frame's delta is its elapsed, up to the longest step";

    // The key-downs come on passes of their own, then the characters, with no frame between.
    int k = stageStart[1];
    while (k < logCount && dispatchLog[k].message == WM_PAINT) {
        ++k;
    }
    const UINT expected[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_CHAR};
    for (int i = 0; i < 6; ++i) {
        ASSERT_LT(k + i, logCount);
        EXPECT_EQ(dispatchLog[k + i].message, expected[i]) << "message " << i << " after the keys";
    }
    EXPECT_EQ(dispatchLog[k + 3].wParam, 13u);
    EXPECT_EQ(dispatchLog[k + 4].wParam, 32u);
    EXPECT_EQ(dispatchLog[k + 5].wParam, WPARAM('q'));
    EXPECT_EQ(dispatchLog[k + 6].message, WM_PAINT)
        << "the next frame only after the last character";
    EXPECT_EQ(dispatchLog[k + 6].framesBefore, dispatchLog[k].framesBefore)
        << "no frame while messages waited";
    EXPECT_EQ(animating, 0) << "ENTER stopped the animation";
    EXPECT_EQ(rotating, 1) << "SPACE started the camera";
    EXPECT_EQ(extinguishing, 0) << "q did nothing";

    // The close request ends the loop through WM_DESTROY's quit message, itself dispatched.
    int close = indexOf(WM_CLOSE, stageStart[2]);
    ASSERT_GE(close, 0) << "the close event arrived as WM_CLOSE";
    EXPECT_EQ(dispatchLog[logCount - 1].message, WM_QUIT) << "the loop's last message";
    EXPECT_FALSE(dispatchLog[logCount - 1].toWindow) << "WM_QUIT belongs to no window";
    EXPECT_EQ(dispatchLog[logCount - 1].wParam, 0u);
    EXPECT_EQ(GetDC(mainWindow), nullptr) << "the window is gone";
}

// The out-of-sight run: frames, then the window leaves the screen; another thread brings it
// back after a while, as the window system would; one frame later the window is closed.
struct OutOfSightRun {
    Uint8 leave, back; // the window events that take the window off the screen and back
    int stage;
    int paintsBefore;
    std::atomic<bool> backPushed;
    int paintsWhileAway;
    double leftAt, cpuAtLeave, cpuAway, wallAway;
    float firstDelta;
    std::thread bringBack;
};
OutOfSightRun away;

constexpr double AwaySeconds = 0.4;

double threadCpuSeconds() {
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void outOfSightRun(const MSG* message) {
    if (message->message != WM_PAINT) {
        return;
    }
    if (away.stage == 0 && ++away.paintsBefore == 3) {
        away.stage = 1;
        SDL_Event leave = windowEvent(mainWindow, away.leave);
        SDL_PushEvent(&leave);
        away.leftAt = wallSeconds();
        away.cpuAtLeave = threadCpuSeconds();
        away.bringBack = std::thread([] {
            std::this_thread::sleep_for(std::chrono::duration<double>(AwaySeconds));
            away.backPushed = true;
            SDL_Event back = windowEvent(mainWindow, away.back);
            SDL_PushEvent(&back);
        });
    } else if (away.stage == 1) {
        if (!away.backPushed) {
            ++away.paintsWhileAway;
            return;
        }
        away.cpuAway = threadCpuSeconds() - away.cpuAtLeave;
        away.wallAway = wallSeconds() - away.leftAt;
        away.stage = 2;
    } else if (away.stage == 2) {
        away.firstDelta = frameDelta; // the frame drawn by the first paint after coming back
        away.stage = 3;
        SDL_Event close = windowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE);
        SDL_PushEvent(&close);
    }
}

// While the window cannot be seen the loop sleeps in WaitMessage: no frames and almost no
// processor time. Coming back, frames resume and the first step is the bound, not the gap:
// the fire goes on as it was left.
TEST_F(WinMainTest, LoopSleepsWhileTheWindowIsOutOfSight) {
    const struct {
        const char* what;
        Uint8 leave, back;
    } cases[] = {
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden by the window system", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
    };
    for (const auto& c : cases) {
        resetShellState();
        platformSetMessageBoxAnswer(IDOK);
        away.leave = c.leave;
        away.back = c.back;
        away.stage = 0;
        away.paintsBefore = 0;
        away.backPushed = false;
        away.paintsWhileAway = 0;
        platformObserveDispatch(outOfSightRun);
        int status = run();
        platformObserveDispatch(nullptr);
        if (away.bringBack.joinable()) {
            away.bringBack.join();
        }

        EXPECT_EQ(status, 0) << c.what;
        ASSERT_EQ(away.stage, 3) << c.what << ": frames resumed and the window closed";
        EXPECT_EQ(away.paintsWhileAway, 0) << c.what << ": no frame while out of sight";
        EXPECT_GE(away.wallAway, AwaySeconds) << c.what;
        // A spinning loop takes all the processor time it gets; the bound is loose so that a
        // loaded machine cannot make a sleeping loop fail it.
        EXPECT_LT(away.cpuAway, 0.5 * away.wallAway)
            << c.what << ": the loop used " << away.cpuAway << " s of processor time in "
            << away.wallAway << " s out of sight; it should sleep, not spin";
        static_assert(AwaySeconds > MaxFrameDelta, "away for longer than the bound");
        EXPECT_EQ(away.firstDelta, float(MaxFrameDelta))
            << c.what << ": the first frame back steps by the bound, not the time away";
    }
}

// A capped run: its paints counted over about a second of wall time, then a key.
struct CappedRun {
    int paints;
    double countFrom, countedUntil;
    int counted;
    bool closing;
};
CappedRun capped;

constexpr double CountSeconds = 1.0;
constexpr int WarmUpPaints = 3;

void cappedRun(const MSG* message) {
    if (message->message == WM_KEYDOWN && capped.counted > 0 && !capped.closing) {
        capped.closing = true;
        SDL_Event close = windowEvent(mainWindow, SDL_WINDOWEVENT_CLOSE);
        SDL_PushEvent(&close);
    }
    if (message->message != WM_PAINT || capped.closing || capped.counted > 0) {
        return;
    }
    const double now = wallSeconds();
    ++capped.paints;
    if (capped.paints == WarmUpPaints) {
        capped.countFrom = now;
    } else if (capped.paints > WarmUpPaints && now - capped.countFrom >= CountSeconds) {
        capped.counted = capped.paints - WarmUpPaints;
        capped.countedUntil = now;
        pushKeyDown(SDLK_q, SDL_SCANCODE_Q);
    }
}

// The real loop with a frame rate set, on the real clock: it draws at about that rate, not as
// fast as it can, and still takes a key. Only loosely, so that a loaded machine cannot fail
// it; the schedule itself is held exactly in frame_schedule_test.cpp, on a counter the test
// drives, and the program's processor time at a cap in the end-to-end test e2e_fps_cap.
TEST_F(WinMainTest, CappedLoopDrawsAtAboutTheRateAndTakesKeys) {
    constexpr int Rate = 10;
    resetShellState();
    platformSetMessageBoxAnswer(IDOK);
    settings.frameRate = Rate;
    capped = CappedRun{};
    platformObserveDispatch(cappedRun);
    int status = run();
    platformObserveDispatch(nullptr);

    EXPECT_EQ(status, 0);
    ASSERT_TRUE(capped.closing) << "the key after the counted frames reached the loop";
    const double seconds = capped.countedUntil - capped.countFrom;
    const double measured = capped.counted / seconds;
    EXPECT_LE(measured, 1.5 * Rate) << capped.counted << " frames in " << seconds << " s";
    EXPECT_GE(measured, 0.3 * Rate) << capped.counted << " frames in " << seconds << " s";
}

} // namespace
