// An X connection that breaks ends the run, in the program and in the child SDL forks to show
// its X11 box.
#pragma once

// From now on a broken X connection ends the run (endForLostDisplay).
void watchX11Connection();
// In the box's child: tells the program that the display was lost, so that it ends too rather
// than try another kind of box on the dead display.
void noteDisplayLostInBox();
