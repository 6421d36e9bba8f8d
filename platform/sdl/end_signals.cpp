// Interrupt, termination and hang-up: a handler records the signal and the message loop ends
// the run cleanly; the process then ends by that same signal, as it would have without the
// handler. A modal box cannot be left early, so while one is up the signal ends the process at
// once, and the box's helper process goes with it. A clean end that does not come in time (a
// display server that has stopped answering holds the program inside Xlib's wait, which goes
// on through signals) is cut short by a timer that ends the process all the same.
#include "platform/sdl/end_signals.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const int endSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How long the clean end may take after an end signal.
constexpr long CleanEndMicroseconds = 500000;

volatile sig_atomic_t received = 0;
volatile sig_atomic_t deadlineSet = 0;
volatile sig_atomic_t boxUp = 0;
volatile sig_atomic_t helper = 0; // the zenity showing the box; 0 for none
pid_t programPid = 0;
bool boxChild = false;

// Ends the process by the signal's default action, at once: inside the signal's own handler,
// where it is held back, too.
void dieBy(int signal) {
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, signal);
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

// Only calls that are safe in a signal handler.
[[noreturn]] void endNow() {
    if (helper > 0) {
        kill(pid_t(helper), SIGTERM);
    }
    dieBy(int(received));
    _exit(128 + int(received)); // not reached: the signal has ended the process
}

void onCleanEndLate(int) {
    endNow();
}

void onEndSignal(int signal) {
    received = signal;
    if (boxUp) {
        endNow();
    }
    if (!deadlineSet) {
        deadlineSet = 1;
        struct sigaction late = {};
        late.sa_handler = onCleanEndLate;
        sigemptyset(&late.sa_mask);
        sigaction(SIGALRM, &late, nullptr);
        itimerval once = {};
        once.it_value.tv_usec = CleanEndMicroseconds;
        setitimer(ITIMER_REAL, &once, nullptr);
    }
}

// In the child that SDL forks to show its X11 box: that box ends when the program does, even
// when the program is killed outright. (The check of the parent covers a parent that went
// before the request took effect.)
void inForkedChild() {
    if (boxUp) {
        boxChild = true;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != programPid) {
            _exit(1);
        }
    }
}

} // namespace

void catchEndSignals() {
    programPid = getpid();
    pthread_atfork(nullptr, nullptr, inForkedChild);
    for (int signal : endSignals) {
        struct sigaction current = {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) {
            continue; // ignored by whoever started the program (nohup, a background job)
        }
        struct sigaction handler = {};
        handler.sa_handler = onEndSignal;
        sigemptyset(&handler.sa_mask);
        sigaction(signal, &handler, nullptr);
    }
}

bool inBoxChild() {
    return boxChild;
}

int endSignal() {
    return int(received);
}

void endAsSignalled() {
    if (received != 0) {
        dieBy(int(received));
    }
}

void endBySignalNow() {
    if (received != 0) {
        endNow();
    }
}

void beginBox() {
    boxUp = 1;
    if (received != 0) {
        endNow(); // asked to end before the box appeared
    }
}

void blockEndSignals(bool block, sigset_t* previous) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : endSignals) {
        sigaddset(&set, signal);
    }
    if (block) {
        sigprocmask(SIG_BLOCK, &set, previous);
    } else {
        sigprocmask(SIG_SETMASK, previous, nullptr);
    }
}

void setBoxHelper(pid_t pid) {
    helper = sig_atomic_t(pid);
}

void endBox() {
    boxUp = 0;
    helper = 0;
}

void endBoxHelper() {
    if (helper > 0) {
        kill(pid_t(helper), SIGTERM);
    }
}
