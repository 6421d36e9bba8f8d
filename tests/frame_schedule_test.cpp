// The frame schedule of a set frame rate, on a counter the test drives: a loop that waits as
// long as it is told keeps the rate exactly, late frames keep to the schedule, a stall starts it
// again, and a message that ends a wait early neither draws the frame early nor loses the wait.
#include "app/frame_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t CounterRate = 10'000'000; // Windows' performance counter: 100 ns ticks
constexpr int64_t Start = 123'456'789;      // any reading: the schedule is relative to it

int64_t ticksOf(int64_t ms) {
    return ms * CounterRate / 1000;
}

// The deadline of frame k (the first is frame 0) on the schedule's grid.
int64_t deadline(int rate, int64_t k) {
    return Start + k * CounterRate / rate;
}

// A loop that draws when the schedule says so and otherwise waits exactly the milliseconds it
// is told, for `seconds`: the counter readings at which it drew.
std::vector<int64_t> drawnFor(int rate, int seconds) {
    FrameSchedule schedule = startFrameSchedule(rate, CounterRate, Start);
    std::vector<int64_t> drawn;
    for (int64_t now = Start; now < Start + seconds * CounterRate;) {
        const int64_t ms = millisecondsToNextFrame(schedule, now);
        if (ms == 0) {
            drawn.push_back(now);
        } else {
            now += ticksOf(ms);
        }
    }
    return drawn;
}

// At 60, 10 and 7 frames a second (periods of 16.67, 100 and 142.86 ms): exactly the rate's
// frames in every second, each drawn at its deadline or less than the millisecond of the
// rounded-up wait after it. Waits of whole milliseconds that were measured from the last frame
// would drift: 16 ms waits give 62.5 frames a second, 17 ms waits 58.8.
TEST(FrameScheduleTest, ALoopThatWaitsAsToldKeepsTheRateExactly) {
    for (int rate : {60, 10, 7}) {
        const std::vector<int64_t> drawn = drawnFor(rate, 3);
        ASSERT_EQ(drawn.size(), size_t(3 * rate)) << rate << " fps over 3 s";
        for (size_t k = 0; k < drawn.size(); ++k) {
            const int64_t late = drawn[k] - deadline(rate, int64_t(k));
            EXPECT_GE(late, 0) << rate << " fps: frame " << k << " drawn before its deadline";
            EXPECT_LT(late, ticksOf(1))
                << rate << " fps: frame " << k << " drawn " << late << " ticks after its deadline";
        }
    }
}

// The first frame is due at once, and the wait for the next is the period rounded up.
TEST(FrameScheduleTest, FirstFrameAtOnceThenTheRoundedUpPeriod) {
    const struct {
        int rate;
        int64_t firstWaitMs;
    } cases[] = {{60, 17}, {10, 100}, {7, 143}};
    for (const auto& c : cases) {
        FrameSchedule schedule = startFrameSchedule(c.rate, CounterRate, Start);
        EXPECT_EQ(millisecondsToNextFrame(schedule, Start), 0) << c.rate << " fps";
        EXPECT_EQ(millisecondsToNextFrame(schedule, Start), c.firstWaitMs) << c.rate << " fps";
    }
}

// What the loop asks at which counter reading, and what it is told, at 10 frames a second (a
// frame at 0, the next due at 100 ms).
struct Ask {
    int64_t atMs;     // since the schedule's start
    int64_t expectMs; // 0: draw now
};
struct Case {
    const char* what;
    std::vector<Ask> asks;
};

TEST(FrameScheduleTest, LateFramesKeepTheGridStallsRestartItAndMessagesLoseNoWait) {
    const Case cases[] = {
        // Less than a period late: the schedule holds, the next frame comes sooner.
        {"a frame 30 ms late", {{0, 0}, {130, 0}, {130, 70}, {200, 0}, {200, 100}}},
        // A slow frame just short of a period: still on the old schedule.
        {"a frame 99 ms late", {{0, 0}, {199, 0}, {199, 1}, {200, 0}}},
        // A whole period late or more: the schedule starts again from the late frame rather
        // than drawing the missed frames at once.
        {"a stall of 250 ms", {{0, 0}, {350, 0}, {350, 100}, {450, 0}, {450, 100}}},
        {"a stall of exactly a period", {{0, 0}, {200, 0}, {200, 100}, {300, 0}}},
        // A message ends the wait after 30 ms: the frame is not drawn early, and the rest of
        // the wait is what is left of it, not a new period.
        {"a key between frames", {{0, 0}, {0, 100}, {30, 70}, {31, 69}, {100, 0}, {100, 100}}},
        // Asked again at the same reading after a frame: the next one is a period away.
        {"two asks at one reading", {{0, 0}, {0, 100}, {0, 100}}},
    };
    for (const Case& c : cases) {
        FrameSchedule schedule = startFrameSchedule(10, CounterRate, Start);
        for (const Ask& ask : c.asks) {
            EXPECT_EQ(millisecondsToNextFrame(schedule, Start + ticksOf(ask.atMs)), ask.expectMs)
                << c.what << ", asked at " << ask.atMs << " ms";
        }
    }
}

// Without a frame rate every frame is due at once, whatever the counter says.
TEST(FrameScheduleTest, NoRateMeansEveryFrameAtOnce) {
    FrameSchedule schedule = startFrameSchedule(0, CounterRate, Start);
    for (int64_t at : {Start, Start, Start + 1, Start - CounterRate, Start + 100 * CounterRate}) {
        EXPECT_EQ(millisecondsToNextFrame(schedule, at), 0) << "at " << at;
    }
}

} // namespace
