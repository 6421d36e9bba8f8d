// The X connection: a server that does not answer at the start, and a connection that breaks
// later, in the program and in the child SDL forks to show its X11 box.
#pragma once

// Opens a trial connection to the X display on a thread of its own and waits at most
// `milliseconds` for Xlib to return: false when the server has not answered by then (it
// accepted the connection and said nothing, as a stopped server or a dead tunnel does). An
// end signal meanwhile ends the run.
bool x11DisplayAnswers(int milliseconds);

// From now on a broken X connection ends the run (endForLostDisplay).
void watchX11Connection();
// In the box's child: tells the program that the display was lost, so that it ends too rather
// than try another kind of box on the dead display.
void noteDisplayLostInBox();
