// The clock, debugger output and standard error of the web home: performance.now() in
// microseconds, the console, and the page's error lines.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/additions.h"
#include "platform/web/page.h"

namespace {

constexpr int64_t CounterFrequency = 1000000;
int64_t lastReading = 0;

} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = CounterFrequency;
    return 1;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    // performance.now() never goes back; the rounding to microseconds must not either.
    const int64_t now = int64_t(std::llround(emberletNow() * 1000.0));
    if (now > lastReading) {
        lastReading = now;
    }
    count->QuadPart = lastReading;
    return 1;
}

void OutputDebugStringA(const char* text) {
    emberletDebug(text ? text : "");
}

// Standard error is the page's printErr: the console and the page's error lines.
void printError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}
