// The call on trial runs on a detached thread that writes to a pipe once it has returned; the
// caller polls the pipe until the deadline.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "platform/sdl/end_signals.h"
#include "platform/sdl/timed_call.h"

namespace {

// The call on trial, and the pipe its thread writes to once it has returned.
void (*trialCall)() = nullptr;
int trialDone[2] = {-1, -1};

void* runTrial(void*) {
    trialCall();
    const char done = 1;
    while (write(trialDone[1], &done, 1) < 0 && errno == EINTR) {
    }
    return nullptr;
}

long long nowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

} // namespace

bool returnsInTime(void (*call)(), int milliseconds) {
    if (pipe2(trialDone, O_CLOEXEC) != 0) {
        call(); // no way to wait for it: it runs unbounded, as it always did
        return true;
    }
    trialCall = call;
    // The thread takes no end signal: they reach the wait below.
    sigset_t previous;
    blockEndSignals(true, &previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, runTrial, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    blockEndSignals(false, &previous);
    if (!started) {
        close(trialDone[0]);
        close(trialDone[1]);
        call();
        return true;
    }
    const long long deadline = nowMs() + milliseconds;
    for (;;) {
        const long long left = deadline - nowMs();
        pollfd done = {trialDone[0], POLLIN, 0};
        const int ready = left > 0 ? poll(&done, 1, int(left)) : 0;
        if (ready > 0) {
            close(trialDone[0]);
            close(trialDone[1]);
            return true;
        }
        if (ready == 0) {
            return false; // the thread stays in its wait until the process ends
        }
        if (errno == EINTR) {
            endBySignalNow();
        }
    }
}
