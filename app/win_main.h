// Program entry: the help box, the window and the message loop that renders continuously.
#pragma once

extern bool running;          // true while the message loop runs; paint draws only then
extern const char helpText[]; // the help box's text

// Shows the help box; true when the user chose OK, or when no box could appear (the help
// then goes to standard error).
bool showHelp();

// The loop's state as the program is loaded: not running.
void resetWinMain();
