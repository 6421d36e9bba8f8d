// The command line, read once before the program proper starts: the options become one small
// settings record, and --help, --version and mistakes end the run right there. One table of
// options serves every system; each system offers its own rows of it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/additions.h"

// The settings of this run: main reads the command line into them before WinMain starts.
extern Settings settings;

// The frame rate of a screen saver's module when --fps does not give one.
constexpr int ScreensaverFrameRate = 30;

// readCommandLine's result when the program should run with the settings it filled in.
constexpr int RunProgram = -1;

// The systems whose options differ: X11 (and Wayland, the SDL home), Windows and the web page.
enum class OptionSystem { X11, Windows, Web };
// The system this build reads the options of, chosen with the home by the build.
extern const OptionSystem homeSystem;

// How the usage is laid out: in columns for a terminal, or one option a line with its meaning
// after it, for a message box's proportional font.
enum class UsageLayout { Columns, Box };

// Reads the options (and, on X11, XSCREENSAVER_WINDOW, the window a screen saver gives its
// modules) into `result`. Returns RunProgram, or the exit status once it has printed the usage
// (--help, status 0) or the version (--version, 0) on `out`, or a mistake and the usage on `err`
// (2); 1 when `out` cannot take the text or XSCREENSAVER_WINDOW names no window. The streams are
// standard output and error, unless the start-up keeps the text for a message box.
int readCommandLine(int argc, char* argv[], Settings& result, FILE* out = stdout,
                    FILE* err = stderr, UsageLayout layout = UsageLayout::Columns);
// The same with another system's rows and usage, for the tests of each system on any system.
int readCommandLineOf(OptionSystem which, int argc, char* argv[], Settings& result, FILE* out,
                      FILE* err, UsageLayout layout);

// A whole number from `low` to `high`: decimal digits (a leading zero changes nothing), or with
// `hexadecimal` hexadecimal digits after 0x or 0X; no sign, no blanks, nothing after it. False
// for anything else, an overflow included.
bool readWholeNumber(const char* text, uint64_t low, uint64_t high, bool hexadecimal,
                     uint64_t& out);
