// Interrupt, termination and hang-up: recorded for the message loop's clean end, or ending the
// process at once while a box is up or when the clean end is late; the box's helper process
// goes with the program.
#pragma once

#include <csignal>
#include <sys/types.h>

// Interrupt, termination and hang-up, unless ignored at start, are recorded from now on.
void catchEndSignals();
// The signal recorded, or 0.
int endSignal();
// At the very end: with a signal recorded, the process ends by it.
void endAsSignalled();
// With a signal recorded, ends the process now by it, as the clean end would.
void endBySignalNow();
// From beginBox to endBox a box is up: a signal ends the process at once, and the box's
// helper with it (a child SDL forks for its box goes by itself).
void beginBox();
void setBoxHelper(pid_t pid);
void endBox();
// Ends the box's helper, if one runs.
void endBoxHelper();
// With `block`, holds the end signals back and keeps the mask they replaced in `previous`;
// without, puts `previous` back.
void blockEndSignals(bool block, sigset_t* previous);
// True in the child SDL forks to show a box.
bool inBoxChild();
