// The display connection: a first answer waited for at most so long, the end of a run whose
// connection has died, and the read that finds it out.
#pragma once

// Runs `call` (a first request to a display server) on a thread of its own and waits at most
// `milliseconds` for it to return: false when it has not by then, as when the server took the
// connection and says nothing (stopped, or behind a dead tunnel); the thread is left in its
// wait, for the run to end. An end signal meanwhile ends the run.
bool returnsInTime(void (*call)(), int milliseconds);

// One line naming the display, the box's helper ended, exit status 1.
[[noreturn]] void endForLostDisplay();
// Reads the display connection, and ends the run that way when it is gone.
void checkDisplayConnection();
