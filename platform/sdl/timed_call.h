// A call that may wait for ever, given a deadline: a display server's first answer.
#pragma once

// Runs `call` (a first request to a display server) on a thread of its own and waits at most
// `milliseconds` for it to return: false when it has not by then, as when the server took the
// connection and says nothing (stopped, or behind a dead tunnel); the thread is left in its
// wait, for the run to end. An end signal meanwhile ends the run.
bool returnsInTime(void (*call)(), int milliseconds);
