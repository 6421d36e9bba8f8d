/* What the tests' small X11 programs share: the check of their arguments and the display
 * connection, each failure with its line on standard error and its status (2: the usage,
 * 1: no display). */
#pragma once

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

/* The display, for the program `name` called with `count` arguments as `usage` names them;
 * otherwise the program ends. */
static Display* openDisplayFor(const char* name, int argc, int count, const char* usage) {
    if (argc != count + 1) {
        fprintf(stderr, "usage: %s%s%s\n", name, count ? " " : "", usage);
        exit(2);
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot open the display\n", name);
        exit(1);
    }
    return display;
}
