// The command line, read once before the program proper starts: the options become one small
// settings record, and --help, --version and mistakes end the run right there.
#pragma once

#include <cstdio>

#include "platform/additions.h"

// readCommandLine's result when the program should run with the settings it filled in.
constexpr int RunProgram = -1;

// Reads the options into `settings`. Returns RunProgram, or the exit status once it has
// printed the usage (--help, status 0) or the version (--version, 0) on `out`, or a mistake and
// the usage on `err` (2); 1 when `out` cannot take the text. The streams are standard output
// and error, unless the start-up keeps the text for a message box.
int readCommandLine(int argc, char* argv[], Settings& settings, FILE* out = stdout,
                    FILE* err = stderr);
