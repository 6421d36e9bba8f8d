// The command line, read once before the program proper starts: the options become one small
// settings record, and --help, --version and mistakes end the run right there.
#pragma once

#include <cstdio>

#include "platform/additions.h"

// The settings of this run: main reads the command line into them before WinMain starts.
extern Settings settings;

// The frame rate of a screen saver's module when --fps does not give one.
constexpr int ScreensaverFrameRate = 30;

// readCommandLine's result when the program should run with the settings it filled in.
constexpr int RunProgram = -1;

// Reads the options (and XSCREENSAVER_WINDOW, the window a screen saver gives its modules) into
// `result`. Returns RunProgram, or the exit status once it has printed the usage (--help,
// status 0) or the version (--version, 0) on `out`, or a mistake and the usage on `err` (2); 1
// when `out` cannot take the text or XSCREENSAVER_WINDOW names no window. The streams are
// standard output and error, unless the start-up keeps the text for a message box.
int readCommandLine(int argc, char* argv[], Settings& result, FILE* out = stdout,
                    FILE* err = stderr);
