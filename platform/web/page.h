// The page's side of the web home (library_*.js), as the home's sources call it: the
// event queue, the waits that suspend the program (-sASYNCIFY) until the page has news, the
// dialog, the title, the screen's size, the clock, the end state and WebGL 1; the canvas's
// size and the page's visibility come from Emscripten's html5.h. Only platform/web/ includes
// this header.
#pragma once

#include "platform/platform.h"

extern "C" {
void emberletStart();
// The address's query as long options, one a line: `--fps=30\n--fullscreen`, in `out` when
// it holds them; returns the bytes they take with the terminating NUL.
int emberletAddressOptions(char* out, int size);
// The oldest page event: its kind, flags and typed character in fields[0..2], a key event's
// KeyboardEvent.key and .code in `key` and `code`; 0 when none waits.
int emberletNextEvent(int* fields, char* key, int keySize, char* code, int codeSize);
int emberletWait(int milliseconds);
void emberletWaitFrame();
int emberletMessageBox(const char* text, const char* caption, UINT flags);
void emberletSetTitle(const char* text);
void emberletScreenSize(int* out);
double emberletNow();
void emberletSwitchFullscreen();
void emberletEnd(int status);
void emberletDebug(const char* text);
int emberletGlCreate(int depthBits);
int emberletGlLost();
void emberletGlDelete();
void emberletGlDraw(const float* vertices, int count, const float* matrix);
void emberletGlSet(int what, int a, int b);
void emberletGlViewport(int x, int y, int width, int height);
}
