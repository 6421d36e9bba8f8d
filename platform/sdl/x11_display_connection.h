// The X connection: a server that does not answer at the start, and a connection that breaks
// later, in the program and in the child SDL forks to show its X11 box.
#pragma once

// Opens and closes a trial connection to the X display, waiting at most `milliseconds` for the
// server's answer (returnsInTime): false when none came. It also notes the screen DISPLAY names.
bool x11DisplayAnswers(int milliseconds);
// The X server's reason for refusing the trial connection, in its words (an authorization
// that is missing or wrong: "Invalid MIT-MAGIC-COOKIE-1 key"); "" when it took it. The X
// library's own line for it is not written.
const char* x11Refusal();

// Makes SDL put its windows on the screen DISPLAY names (`:0.1`): called after
// x11DisplayAnswers, before SDL's video starts.
void drawOnNamedScreen();

// Answers GLX's X errors for the whole run rather than let Xlib end the process on them: an
// OpenGL driver that cannot load makes libGL fall back to GLX on the server, which a server
// may refuse, and the failure then reaches the program as a context that cannot be made, with
// its own line and box. Called after x11DisplayAnswers, before SDL opens the display.
void catchGlxErrors();

// From now on a broken X connection, in the program or in the child of its box, calls `lost`,
// which ends the run.
void watchX11Connection(void (*lost)());
// In the box's child: tells the program that the display was lost, so that it ends too rather
// than try another kind of box on the dead display.
void noteDisplayLostInBox();
