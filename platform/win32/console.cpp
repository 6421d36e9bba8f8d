// The text a console program would print. A GUI program has no console of its own: started
// with handles (redirected, or from a terminal under Wine) it writes to those; started from a
// console window it attaches to that console; started from Explorer nobody would see the text,
// so the start-up keeps it for a message box instead.
#include <cstdarg>
#include <cstdio>

#include "platform/additions.h"
#include "platform/win32/win32_internal.h"

namespace {

// True when the standard handle leads somewhere: a console, a file or a pipe.
bool handleUsable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The capture: a temporary file the text is written to and read back from.
char capturePath[MAX_PATH];
char captured[8192];

} // namespace

bool connectConsole() {
    const bool output = handleUsable(STD_OUTPUT_HANDLE);
    bool error = handleUsable(STD_ERROR_HANDLE);
    if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output && !std::freopen("CONOUT$", "w", stdout)) {
            std::clearerr(stdout); // the text for standard output is lost, as it was
        }
        error = error || std::freopen("CONOUT$", "w", stderr) != nullptr;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return error;
}

FILE* startCapture() {
    char folder[MAX_PATH];
    FILE* file = nullptr;
    if (GetTempPathA(sizeof folder, folder) != 0 &&
        GetTempFileNameA(folder, "emb", 0, capturePath) != 0) {
        file = std::fopen(capturePath, "w+");
        if (!file) {
            DeleteFileA(capturePath);
        }
    }
    return file;
}

const char* finishCapture(FILE* file) {
    captured[0] = '\0';
    if (!file) {
        return captured;
    }
    if (std::fseek(file, 0, SEEK_SET) == 0) {
        const size_t length = std::fread(captured, 1, sizeof captured - 1, file);
        captured[length] = '\0';
    }
    std::fclose(file);
    DeleteFileA(capturePath);
    return captured;
}

void printError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}
