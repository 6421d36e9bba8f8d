// Program entry: the help box, the window class and window, the frame clock start, the
// renderer's set-up and the message loop that draws a frame whenever no message waits (or, with
// a frame rate set, whenever the next frame is due), and sleeps while the window cannot be seen.
#include "app/win_main.h"

#include <cstdio>

#include "app/window_proc.h"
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
    std::fprintf(stderr, "emberlet: %s\n", text);
    if (!settings.screensaver) {
        MessageBoxA(owner, text, fatalCaption, MB_ICONERROR);
    }
    return 1;
}

// True while no frame could be seen: the window is minimised or hidden, or its client area is
// empty. Invalidating it would bring no paint, so the loop would only spin.
bool fireOutOfSight(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    return IsIconic(window) || !IsWindowVisible(window) || client.right <= client.left ||
           client.bottom <= client.top;
}

// The frame schedule of a set frame rate: the counter reading at which the next frame is due.
// Deadlines fall on whole periods from the schedule's start, so waits rounded up to the
// millisecond do not change the rate.
int64_t scheduleStart = 0;
int64_t framesScheduled = 0; // since scheduleStart, less than one second's worth
int64_t nextFrameAt = 0;

void startFrameSchedule() {
    scheduleStart = counterStart;
    framesScheduled = 0;
    nextFrameAt = counterStart;
}

// True when the next frame may be drawn now (always, without a frame rate). Otherwise waits
// until the frame is due or a message arrives, whichever comes first, and returns false: the
// next pass takes the message, or finds the frame due by the counter.
bool frameDue() {
    const int64_t rate = settings.frameRate;
    if (rate == 0) {
        return true;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (now.QuadPart < nextFrameAt) {
        const int64_t ticks = nextFrameAt - now.QuadPart;
        const int64_t ms = (ticks * 1000 + counterFrequency - 1) / counterFrequency;
        MsgWaitForMultipleObjects(0, nullptr, 0, DWORD(ms), QS_ALLINPUT);
        return false;
    }
    // A whole period late (a slow frame, a stall): the schedule starts again from now rather
    // than hurrying frames to catch up.
    if (double(now.QuadPart - nextFrameAt) * double(rate) >= double(counterFrequency)) {
        scheduleStart = now.QuadPart;
        framesScheduled = 0;
    }
    ++framesScheduled;
    if (framesScheduled == rate) { // one second exactly: the products stay small
        scheduleStart += counterFrequency;
        framesScheduled = 0;
    }
    nextFrameAt = scheduleStart + framesScheduled * counterFrequency / rate;
    return true;
}

} // namespace

bool showHelp() {
    int answer = MessageBoxA(nullptr, helpText, programName, MB_OKCANCEL | MB_ICONWARNING);
    if (answer == 0) {
        // No box could appear: the keys go to standard error, and the fire starts as after OK.
        std::fprintf(stderr, "emberlet: cannot show the help box: %s\n%s", messageBoxFailure(),
                     helpText);
        return true;
    }
    return answer == IDOK;
}

int WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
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
            return fail(nullptr, "Failed to find the window to draw into.");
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
    startFrameSchedule();
    running = true;

    MSG message = {};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    while (message.message != WM_QUIT) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (fireOutOfSight(mainWindow)) {
            WaitMessage(); // no frames, no processor time, until the window system has news
        } else if (frameDue()) {
            InvalidateRect(mainWindow, nullptr, 0);
        }
    }
    running = false;
    return int(message.wParam);
}
