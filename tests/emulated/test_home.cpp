// The test home's side of home.h.
#include "test_home.h"

#include "platform/emulated/home.h"
#include "platform/emulated/window_classes.h"

// Gives the emulated queue a home made of two array entries, whose addresses serve as window
// handles. At a peek the queue gets its events from homeTakeEvents and its paint from
// homeWindowToPaint; a dispatch goes to recordingProc, which logs the message and hands it to
// DefWindowProcA. The `used` flag decides whether a handle still names a window, and tests set the
// other flags directly.
TestWindow testWindows[2];
std::vector<std::string> delivered;
std::vector<std::function<void()>> systemEvents;

namespace {

// Gives -1 for null, for a foreign handle and for a window already destroyed, since an unused
// entry never matches.
int indexOf(HWND handle) {
    for (int i = 0; i < 2; ++i) {
        if (handle == window(i) && testWindows[i].used) {
            return i;
        }
    }
    return -1;
}

std::string nameOf(UINT message) {
    switch (message) {
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_PAINT:
        return "WM_PAINT";
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_QUIT:
        return "WM_QUIT";
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    case WM_CHAR:
        return "WM_CHAR";
    default:
        return "WM_" + std::to_string(message);
    }
}

LRESULT recordingProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the default handling, so a WM_CLOSE stands ahead of the WM_DESTROY it
    // causes.
    delivered.push_back(describe(MSG{handle, message, wParam, lParam, 0, {0, 0}}));
    return DefWindowProcA(handle, message, wParam, lParam);
}

} // namespace

HWND window(int index) {
    return reinterpret_cast<HWND>(&testWindows[index]);
}

std::string describe(const MSG& message) {
    const int at = message.hwnd == window(0) ? 0 : message.hwnd == window(1) ? 1 : -1;
    const char* letter = at == 0 ? "a" : at == 1 ? "b" : message.hwnd ? "?" : "_";
    return std::string(letter) + " " + nameOf(message.message) + " " +
           std::to_string(message.wParam);
}

void EmulatedTest::SetUp() {
    resetQueue();
    resetWindowClasses();
    for (TestWindow& w : testWindows) {
        w = TestWindow{true, true, false};
    }
    delivered.clear();
    systemEvents.clear();
}

std::string EmulatedTest::takeAll(HWND filter) {
    std::string names;
    MSG message;
    // A quit also makes PeekMessageA return nonzero, so the loop runs on past it, where a
    // GetMessageA loop would end.
    while (PeekMessageA(&message, filter, 0, 0, PM_REMOVE)) {
        names += (names.empty() ? "" : ", ") + describe(message);
        if (message.message == WM_PAINT) {
            break; // it stays until the window is validated
        }
    }
    return names;
}

void homeTakeEvents() {
    std::vector<std::function<void()>> events;
    // Swapped out first, so an event that pushes another one doesn't change the vector being
    // walked; the new one waits for the next call.
    events.swap(systemEvents);
    for (const auto& event : events) {
        event();
    }
}

WNDPROC homeProcedureOf(HWND handle) {
    return indexOf(handle) >= 0 ? recordingProc : nullptr;
}

// Window 0 comes first when both need paint. needsPaint is left set, so the same window is offered
// again until the test clears it.
HWND homeWindowToPaint(HWND only) {
    for (int i = 0; i < 2; ++i) {
        const TestWindow& w = testWindows[i];
        if (w.used && w.visible && w.needsPaint && (!only || only == window(i))) {
            return window(i);
        }
    }
    return nullptr;
}

void homeDestroyWindow(HWND handle) {
    const int at = indexOf(handle);
    // The order matters: the procedure gets WM_DESTROY while its handle is still live, the purge
    // then also drops whatever it posted meanwhile, and only after that does the handle stop
    // naming a window. The handle must name a live window.
    recordingProc(handle, WM_DESTROY, 0, 0);
    purgeWindowMessages(handle);
    testWindows[at].used = false;
}

void homeBeforeDispatch(const MSG&) {}

BOOL WaitMessage() {
    if (!messagesWaiting() && systemEvents.empty()) {
        return 0; // nothing can arrive: the test handed in no event
    }
    return 1;
}
