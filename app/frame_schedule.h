// The frame schedule of a set frame rate, as arithmetic on a performance-counter reading: when
// the next frame is due, and how long to wait for it. Deadlines fall on whole periods from the
// schedule's start, so waits rounded up to the millisecond do not change the rate.
#pragma once

#include <cstdint>

struct FrameSchedule {
    int64_t frameRate = 0;   // frames a second; 0: no schedule, every frame is due at once
    int64_t counterRate = 1; // counter ticks a second
    int64_t start = 0;
    int64_t framesScheduled = 0; // since start, less than one second's worth
    int64_t nextFrameAt = 0;
};

// A schedule of `frameRate` frames a second (0 for none) whose first frame is due at `now`.
FrameSchedule startFrameSchedule(int frameRate, int64_t counterRate, int64_t now);

// At counter reading `now`: 0 when the next frame is due (it is then counted and the deadline
// of the one after it set), otherwise the milliseconds until it is, rounded up. A frame a
// whole period late (a slow frame, a stall) starts the schedule again from `now` rather than
// hurrying frames to catch up.
int64_t millisecondsToNextFrame(FrameSchedule& schedule, int64_t now);
