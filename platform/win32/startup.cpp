// Process start-up on Windows: standard output and error reach the console the program was
// started from, the command line is read as on other systems (with /? for --help), then
// WinMain runs and its result is the exit status. Started from Explorer, the text of --help,
// --version or a wrong option appears in a message box, as no console would show it.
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

} // namespace

int main(int argc, char* argv[]) {
    const bool console = connectConsole();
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
    watchProgramWindow();
    return WinMain(GetModuleHandleA(nullptr), nullptr, argumentsOf(GetCommandLineA()),
                   SW_SHOWDEFAULT);
}
