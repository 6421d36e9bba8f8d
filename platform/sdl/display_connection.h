// The display connection: the end of a run whose connection has died, and the read that finds
// it out.
#pragma once

// One line naming the display, the box's helper ended, exit status 1.
[[noreturn]] void endForLostDisplay();
// Reads the display connection, and ends the run that way when it is gone.
void checkDisplayConnection();
