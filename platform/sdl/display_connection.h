// The display connection: the end of a run whose connection has died, and the read that finds
// it out.
#pragma once

struct DisplayServer;

// One line naming the display, the box's helper ended, exit status 1.
[[noreturn]] void endForLostDisplay();
// Reads the display connection, and ends the run that way when it is gone.
void checkDisplayConnection();
// The run's connection is from now on one of the home's own to `server` (the desktop's
// background), not SDL's: the line for its loss names that server's display.
void useOwnConnection(const DisplayServer& server);
