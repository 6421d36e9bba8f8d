// Lines for standard error: the terminal the program was started from, or wherever its
// standard error was sent. It is unbuffered, so each line is there as soon as it is written.
#include <cstdarg>
#include <cstdio>

#include "platform/additions.h"

void printError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}
