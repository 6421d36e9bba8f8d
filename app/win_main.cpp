// Program entry: the help box, the window class and window, the frame clock start, the
// renderer's set-up and the message loop. As a screen saver's module there is no help box, and
// the window is drawn inside the window it was given.
#include "app/win_main.h"

#include <cstdio>
#include <cstring>

#include "app/message_loop.h"
#include "app/window_proc.h"
#include "platform/additions.h"
#include "platform/command_line.h"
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
// box cannot appear, then the error box. The exit status is then 1. A screen saver's module
// shows no box: behind the saver nobody could answer it.
int fail(HWND owner, const char* text) {
    printError("emberlet: %s\n", text);
    if (!settings.screensaver) {
        MessageBoxA(owner, text, fatalCaption, MB_ICONERROR);
    }
    return 1;
}

// The failure for a window to draw into that does not exist, with the id as it was given:
// "(--window-id 0x400006)", "(XSCREENSAVER_WINDOW=0x400006)", "(/p 1234)".
const char* missingWindowText() {
    static char text[128];
    const char* source = settings.targetSource ? settings.targetSource : "--window-id";
    const auto id = static_cast<unsigned long long>(settings.targetWindow);
    if (source[0] == '/') {
        std::snprintf(text, sizeof text, "Failed to find the window to draw into (%s %llu).",
                      source, id);
    } else if (std::strcmp(source, "XSCREENSAVER_WINDOW") == 0) {
        std::snprintf(text, sizeof text, "Failed to find the window to draw into (%s=0x%llx).",
                      source, id);
    } else {
        std::snprintf(text, sizeof text, "Failed to find the window to draw into (%s 0x%llx).",
                      source, id);
    }
    return text;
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
    if (!settings.screensaver && !showHelp()) {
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

    HWND parent = nullptr;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = 640, height = 480;
    if (settings.screensaver) {
        // A screen saver's module: a child window filling the window it was given, or the
        // desktop's. The given window's handle is its id.
        parent = settings.targetWindow != 0 ? reinterpret_cast<HWND>(settings.targetWindow)
                                            : GetDesktopWindow();
        RECT area = {};
        if (!GetClientRect(parent, &area)) {
            return fail(nullptr, missingWindowText());
        }
        style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        x = 0;
        y = 0;
        width = int(area.right);
        height = int(area.bottom);
    }
    HWND window = CreateWindowExA(WS_EX_LEFT, programName, programName, style, x, y, width, height,
                                  parent, nullptr, instance, nullptr);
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
    fpsDisplayed = settings.showFrameRate;
    running = true;
    const int status = runMessageLoop(mainWindow, settings.frameRate);
    running = false;
    return status;
}
