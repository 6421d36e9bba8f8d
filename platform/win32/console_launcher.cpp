// emberlet.com, the console launcher beside emberlet.exe. cmd and PowerShell wait for a console
// program and take its exit status, but not a GUI program's; for the word `emberlet` cmd runs
// the .com before the .exe. This starts emberlet.exe from the same folder with the same
// arguments and this console's handles, waits for it, and returns its exit status.
#include <windows.h>

#include <cwchar>

namespace {

// The longest command line CreateProcess takes, with its terminating zero.
constexpr DWORD CommandLineSize = 32768;

wchar_t programPath[CommandLineSize];
wchar_t commandLine[CommandLineSize];

// The command line after the program's name, as Windows splits it: the name ends at the first
// blank outside quotes.
const wchar_t* argumentsOf(const wchar_t* line) {
    bool quoted = false;
    while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
        if (*line == L'"') {
            quoted = !quoted;
        }
        ++line;
    }
    while (*line == L' ' || *line == L'\t') {
        ++line;
    }
    return line;
}

// The GUI program's path: this file's, with .exe for its extension. False when it does not fit.
bool findProgram() {
    const DWORD length = GetModuleFileNameW(nullptr, programPath, CommandLineSize);
    if (length == 0 || length >= CommandLineSize - 4) {
        return false;
    }
    wchar_t* name = std::wcsrchr(programPath, L'\\');
    wchar_t* dot = std::wcsrchr(name ? name : programPath, L'.');
    wchar_t* end = dot ? dot : programPath + length;
    std::wcscpy(end, L".exe");
    return true;
}

// "PATH" ARGUMENTS; false when the whole does not fit a command line.
bool buildCommandLine(const wchar_t* arguments) {
    const int written = std::swprintf(commandLine, CommandLineSize, L"\"%ls\"%ls%ls", programPath,
                                      *arguments ? L" " : L"", arguments);
    return written > 0 && DWORD(written) < CommandLineSize;
}

// A failure of the launcher itself, in the program's form, on this console's standard error.
int fail(const char* what, DWORD error) {
    char line[512];
    const int length = wsprintfA(line, "emberlet: %s (error %lu)\r\n", what, error);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, DWORD(length), &written, nullptr);
    return 1;
}

} // namespace

int main() {
    if (!findProgram() || !buildCommandLine(argumentsOf(GetCommandLineW()))) {
        return fail("the command line is too long", ERROR_FILENAME_EXCED_RANGE);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(programPath, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return fail("cannot start emberlet.exe beside emberlet.com", GetLastError());
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return int(status);
}
