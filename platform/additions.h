// The program's few platform needs that Win32 does not name: not part of the Win32 subset in
// platform.h, and provided by each home of the layer in its own way.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Why the last MessageBoxA that returned 0 showed no box, in a few words ("" after others).
const char* messageBoxFailure();

// What the command-line options ask of the run.
struct Settings {
    bool fullscreen = false; // the window starts filling the screen
    int frameRate = 0;       // frames a second at most (1 to 1000); 0: as many as can be drawn
    // Drawn as a screen saver's module: into a window it is given (or the root window), with no
    // help box and no key commands.
    bool screensaver = false;
    uintptr_t targetWindow = 0; // that window's id; 0 for the root window
    // Where targetWindow came from, as the failure line names it: "--window-id",
    // "XSCREENSAVER_WINDOW" or "/p"; null for the root window.
    const char* targetSource = nullptr;
    bool showFrameRate = false; // the frame rate is drawn in the picture's lower left corner
};
// Hands the settings to the layer, which applies them to the window it shows.
void useSettings(const Settings& settings);

// Switches the window between filling its screen (the screen keeps its mode) and its windowed
// place; the new client size reaches the window procedure as an ordinary WM_SIZE.
void switchFullscreen(HWND window);

// printf-style text to standard error, written at once: a terminal's or console's the program
// was started from (on Windows, the console it attached to, if any).
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));
