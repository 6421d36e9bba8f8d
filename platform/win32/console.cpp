// The text a console program would print. A GUI program has no console of its own: started
// with handles (redirected, or from a terminal under Wine) it writes to those; started from a
// console window it attaches to that console; started from Explorer nobody would see the text,
// so the start-up keeps it for a message box instead.
#include <fcntl.h>
#include <io.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "platform/additions.h"
#include "platform/win32/win32_internal.h"

namespace {

// True when the standard handle leads somewhere: a console, a file or a pipe.
bool handleUsable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The capture: a pipe large enough for the usage, read once everything is written.
HANDLE captureRead = nullptr;
int savedOutput = -1, savedError = -1;
char captured[8192];

} // namespace

bool connectConsole() {
    const bool output = handleUsable(STD_OUTPUT_HANDLE);
    const bool error = handleUsable(STD_ERROR_HANDLE);
    if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output) {
            std::freopen("CONOUT$", "w", stdout);
        }
        if (!error) {
            std::freopen("CONOUT$", "w", stderr);
        }
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return handleUsable(STD_ERROR_HANDLE);
}

void startCapture() {
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&captureRead, &writeEnd, nullptr, sizeof captured)) {
        captureRead = nullptr;
        return;
    }
    const int pipe = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_TEXT);
    std::fflush(stdout);
    savedOutput = _dup(1);
    savedError = _dup(2);
    _dup2(pipe, 1);
    _dup2(pipe, 2);
    _close(pipe);
}

const char* finishCapture() {
    captured[0] = '\0';
    if (!captureRead) {
        return captured;
    }
    std::fflush(stdout);
    // Closing the last descriptors of the write end lets the read see the end of the text.
    _dup2(savedOutput >= 0 ? savedOutput : 1, 1);
    _dup2(savedError >= 0 ? savedError : 2, 2);
    for (int* saved : {&savedOutput, &savedError}) {
        const int descriptor = saved == &savedOutput ? 1 : 2;
        _close(*saved >= 0 ? *saved : descriptor);
        *saved = -1;
    }
    DWORD total = 0, got = 0;
    while (total + 1 < sizeof captured &&
           ReadFile(captureRead, captured + total, DWORD(sizeof captured - 1 - total), &got,
                    nullptr) &&
           got > 0) {
        total += got;
    }
    captured[total] = '\0';
    CloseHandle(captureRead);
    captureRead = nullptr;
    return captured;
}

void printError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}
