// What the Windows home's sources share: the console the program's text goes to, and the
// watch on the program's window. Only platform/win32/ includes this header.
#pragma once

#include <windows.h>

#include <cstdio>

// Connects standard output and error to the handles the program inherited or, failing those,
// to the console of the process that started it. True when standard error reaches somebody.
bool connectConsole();

// A stream whose text is kept, to be shown otherwise than on a console; null when none can be
// made.
FILE* startCapture();
// The text written to the stream, which is closed.
const char* finishCapture(FILE* file);

// From now on the first top-level window made on this thread is watched: its initial size
// follows the screen's DPI, it starts fullscreen when the settings ask, it gets the program's
// icon, it takes the keyboard when first shown, and it follows a change of DPI when moved to
// another monitor.
void watchProgramWindow();
// Keys typed from now until a second after the watched window is first shown go to that window
// while it is active, or no window of the program is and no other program has the foreground
// (between the help box's end and the window's activation), whichever window the keyboard
// is on.
void holdKeysUntilShown();

// The screen saver's full-screen run: the program's window (made as a child of the desktop, as a
// screen saver's module) becomes a topmost popup over the whole screen without a cursor, and a
// key, a click or a real move of the mouse closes it.
void useFullScreenSaver();

// Makes the window fill its monitor, remembering the place to go back to.
void enterFullscreen(HWND window);
