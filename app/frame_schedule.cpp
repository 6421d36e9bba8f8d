// The frame schedule of a set frame rate: counter arithmetic only, so a test can drive it.
#include "app/frame_schedule.h"

FrameSchedule startFrameSchedule(int frameRate, int64_t counterRate, int64_t now) {
    FrameSchedule schedule;
    schedule.frameRate = frameRate;
    schedule.counterRate = counterRate;
    schedule.start = now;
    schedule.nextFrameAt = now;
    return schedule;
}

int64_t millisecondsToNextFrame(FrameSchedule& schedule, int64_t now) {
    if (schedule.frameRate == 0) {
        return 0;
    }
    if (now < schedule.nextFrameAt) {
        const int64_t ticks = schedule.nextFrameAt - now;
        return (ticks * 1000 + schedule.counterRate - 1) / schedule.counterRate;
    }
    if (double(now - schedule.nextFrameAt) * double(schedule.frameRate) >=
        double(schedule.counterRate)) {
        schedule.start = now;
        schedule.framesScheduled = 0;
    }
    ++schedule.framesScheduled;
    // One second exactly: the next second starts from here, so the products stay small.
    if (schedule.framesScheduled == schedule.frameRate) {
        schedule.start += schedule.counterRate;
        schedule.framesScheduled = 0;
    }
    schedule.nextFrameAt =
        schedule.start + schedule.framesScheduled * schedule.counterRate / schedule.frameRate;
    return 0;
}
