// The performance counter and the debugger output.
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "platform/platform.h"

namespace {

// A debugger is attached when the kernel names a tracer for this process.
bool debuggerAttached() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return false;
    }
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return tracer != 0;
}

} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = int64_t(SDL_GetPerformanceFrequency());
    return 1;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    count->QuadPart = int64_t(SDL_GetPerformanceCounter());
    return 1;
}

void OutputDebugStringA(const char* text) {
    if (text && debuggerAttached()) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}
