// Process start-up on Windows: standard output and error reach the console the program was
// started from, the command line is read with Windows' rows of the options (/? among them), then
// WinMain runs and its result is the exit status. Started from Explorer, the text of --help,
// --version or a wrong option appears in a message box, laid out for the box's font, as no
// console would show it.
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

// Window handles hold 32 bits on 64-bit Windows too, which shares them with 32-bit programs;
// Windows writes them in a screen saver's arguments in decimal.
constexpr uint64_t LargestWindowHandle = 0xFFFFFFFF;

// The handle in a screen saver's argument, or false (with the line that names the value, the
// same way the other options' lines do) for a value that is none.
bool readHandle(char letter, const char* text, uintptr_t& handle) {
    uint64_t value = 0;
    if (!readWholeNumber(text, 1, LargestWindowHandle, false, value)) {
        printError("emberlet: /%c takes a window handle, not '%s'\n", letter, text);
        return false;
    }
    handle = uintptr_t(value);
    return true;
}

// Reads a screen saver's arguments into the settings. Returns RunProgram to run, or the exit
// status: 0 after the settings box, 2 for arguments Windows never gives or a handle that is
// none.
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
    uintptr_t given = 0;
    if (whole && (letter == 'c' || letter == 'p') && handle != nullptr &&
        !readHandle(letter, handle, given)) {
        return 2;
    }
    if (whole && letter == 'c') {
        HWND owner = reinterpret_cast<HWND>(given);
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
    if (whole && letter == 'p' && handle != nullptr) {
        settings.screensaver = true;
        settings.targetWindow = given;
        settings.targetSource = "/p";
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
    FILE* kept = console ? nullptr : startCapture();
    const int stopped =
        readCommandLine(argc, argv, settings, kept ? kept : stdout, kept ? kept : stderr,
                        kept ? UsageLayout::Box : UsageLayout::Columns);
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
    holdKeysUntilShown();
    return runProgram();
}
