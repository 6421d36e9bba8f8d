// The command line, read once before the program proper starts: the options become one small
// settings record, and --help, --version and mistakes end the run right there.
#pragma once

#include "platform/additions.h"

// The settings of this run: main reads the command line into them before WinMain starts.
extern Settings settings;

// The frame rate of a screen saver's module when --fps does not give one.
constexpr int ScreensaverFrameRate = 30;

// readCommandLine's result when the program should run with the settings it filled in.
constexpr int RunProgram = -1;

// Reads the options (and XSCREENSAVER_WINDOW, the window a screen saver gives its modules) into
// `result`. Returns RunProgram, or the exit status once it has printed the usage (--help,
// status 0), the version (--version, 0) or a mistake and the usage on standard error (2); 1
// when standard output cannot take the text.
int readCommandLine(int argc, char* argv[], Settings& result);
