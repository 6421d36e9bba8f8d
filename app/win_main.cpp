// Program entry: the help box, the window class and window, the frame clock start, the
// renderer's set-up and the message loop that draws a frame whenever no message waits, and
// sleeps while the window cannot be seen.
#include "app/win_main.h"

#include "app/message_loop.h"
#include "app/window_proc.h"
#include "platform/additions.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"

bool running = false;

const char helpText[] = " \"  \" : rotate/stop camera\n"
                        " ENTER : stop fire animation\n"
                        " ESC : put water on the fire\n"
                        "\n"
                        "Enjoy it :-)        Tamsk / Drevok\n";

namespace {

const char programName[] = "Emberlet";
const char fatalCaption[] = "Fatal Blow";

// A start-up failure: its line on standard error first, so that it is there even when the
// box cannot appear, then the error box. The exit status is then 1.
int fail(HWND owner, const char* text) {
    printError("emberlet: %s\n", text);
    MessageBoxA(owner, text, fatalCaption, MB_ICONERROR);
    return 1;
}

} // namespace

bool showHelp() {
    int answer = MessageBoxA(nullptr, helpText, programName, MB_OKCANCEL | MB_ICONWARNING);
    if (answer == 0) {
        // No box could appear: the keys go to standard error, and the fire starts as after OK.
        printError("emberlet: cannot show the help box: %s\n%s", messageBoxFailure(), helpText);
        return true;
    }
    return answer == IDOK;
}

void resetWinMain() {
    running = false;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
    if (!showHelp()) {
        return 0;
    }
    running = false;

    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = programName;
    if (WORD(RegisterClassA(&windowClass)) == 0) {
        return fail(nullptr, "Failed to register the idiot window class, right before creating "
                             "the window.");
    }

    HWND window =
        CreateWindowExA(WS_EX_LEFT, programName, programName,
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CW_USEDEFAULT,
                        CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return fail(nullptr, "Failed to create the effect window.");
    }
    mainWindow = window;
    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow); // its paint comes before `running`: the window stays invalid

    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    counterFrequency = value.QuadPart;
    QueryPerformanceCounter(&value);
    counterStart = value.QuadPart;

    if (!initRenderer()) {
        return fail(mainWindow, "Failed to initialize the visual effect.");
    }
    running = true;
    const int status = runMessageLoop(mainWindow);
    running = false;
    return status;
}
