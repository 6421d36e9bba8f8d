// Process start-up on Windows: standard output and error reach the console the program was
// started from, the command line is read as on other systems (with /? for --help), then
// WinMain runs and its result is the exit status. Started from Explorer, the text of --help,
// --version or a wrong option appears in a message box, as no console would show it.
// Started as a screen saver (the file's name ends in .scr), the program reads the arguments
// Windows gives screen savers instead: /s full screen, /p HWND a preview inside that window,
// /c (or nothing) the settings, of which there are none.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/command_line.h"
#include "platform/win32/win32_internal.h"

namespace {

// The command line after the program's name, as Windows hands it to WinMain.
char* argumentsOf(char* line) {
    bool quoted = false;
    while (*line && (quoted || (*line != ' ' && *line != '\t'))) {
        if (*line == '"') {
            quoted = !quoted;
        }
        ++line;
    }
    while (*line == ' ' || *line == '\t') {
        ++line;
    }
    return line;
}

char helpOption[] = "--help";

const char noSettingsText[] = "Emberlet has nothing to configure.";

// True when the program was started as a screen saver: its file's name ends in .scr.
bool startedAsScreenSaver(const char* argv0) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    const char* name = length > 0 && length < sizeof path ? path : argv0;
    const size_t size = name ? std::strlen(name) : 0;
    if (size < 4) {
        return false;
    }
    const char* end = name + size - 4;
    return end[0] == '.' && std::tolower(static_cast<unsigned char>(end[1])) == 's' &&
           std::tolower(static_cast<unsigned char>(end[2])) == 'c' &&
           std::tolower(static_cast<unsigned char>(end[3])) == 'r';
}

// A window handle as Windows writes it in a screen saver's arguments: a decimal number.
// 0 when the text is none.
uintptr_t windowHandle(const char* text) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return 0;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? uintptr_t(value) : 0;
}

// Reads a screen saver's arguments into the settings. Returns RunProgram to run, or the exit
// status: 0 after the settings box, 2 for arguments Windows never gives.
int readScreenSaverArguments(int argc, char* argv[]) {
    const char* mode = argc > 1 ? argv[1] : "/c"; // no arguments: the settings
    const char letter = (mode[0] == '/' || mode[0] == '-')
                            ? char(std::tolower(static_cast<unsigned char>(mode[1])))
                            : '\0';
    // A window's handle follows a colon, or comes as the next argument.
    const char* handle = nullptr;
    int used = 2;
    if (letter != '\0' && mode[2] == ':') {
        handle = mode + 3;
    } else if (letter != '\0' && mode[2] == '\0' && argc > 2) {
        handle = argv[2];
        used = 3;
    }
    const bool whole = letter != '\0' && (mode[2] == '\0' || mode[2] == ':') && argc <= used;
    if (whole && letter == 'c') {
        HWND owner = reinterpret_cast<HWND>(windowHandle(handle));
        MessageBoxA(owner && IsWindow(owner) ? owner : nullptr, noSettingsText, "Emberlet",
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (whole && letter == 's' && handle == nullptr) {
        settings.screensaver = true;
        settings.frameRate = ScreensaverFrameRate;
        useFullScreenSaver();
        return RunProgram;
    }
    if (whole && letter == 'p' && windowHandle(handle) != 0) {
        settings.screensaver = true;
        settings.targetWindow = windowHandle(handle);
        settings.frameRate = ScreensaverFrameRate;
        return RunProgram;
    }
    printError("emberlet: a screen saver takes /s, /p HWND or /c, not \"%s\"\n", mode);
    return 2;
}

int runProgram() {
    watchProgramWindow();
    return WinMain(GetModuleHandleA(nullptr), nullptr, argumentsOf(GetCommandLineA()),
                   SW_SHOWDEFAULT);
}

} // namespace

int main(int argc, char* argv[]) {
    const bool console = connectConsole();
    if (startedAsScreenSaver(argv[0])) {
        const int stopped = readScreenSaverArguments(argc, argv);
        return stopped != RunProgram ? stopped : runProgram();
    }
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "/?") == 0) {
            argv[i] = helpOption;
        }
    }

    FILE* kept = console ? nullptr : startCapture();
    const int stopped =
        readCommandLine(argc, argv, settings, kept ? kept : stdout, kept ? kept : stderr);
    if (kept) {
        const char* text = finishCapture(kept);
        if (stopped != RunProgram && text[0] != '\0') {
            MessageBoxA(nullptr, text, "Emberlet",
                        stopped == 0 ? MB_OK | MB_ICONINFORMATION : MB_OK | MB_ICONERROR);
        }
    }
    if (stopped != RunProgram) {
        return stopped;
    }
    useSettings(settings);
    return runProgram();
}
