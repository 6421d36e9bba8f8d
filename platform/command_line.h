// The command line, read once before the program proper starts: the options become one small
// settings record, and --help, --version and mistakes end the run right there.
#pragma once

#include <cstdint>

// What the options ask of the run.
struct Settings {
    bool fullscreen = false; // the window starts filling the screen
    int frameRate = 0;       // frames a second at most (1 to 1000); 0: as many as can be drawn
    // Drawn as a screen saver's module: into a window it is given (or the root window), with no
    // help box and no key commands.
    bool screensaver = false;
    uintptr_t targetWindow = 0; // that window's id; 0 for the root window
};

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

// Hands the settings to the platform layer, which applies them to the window it shows.
void useSettings(const Settings& settings);
