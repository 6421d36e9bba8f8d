// The recording window procedure of the SDL home's headless tests.
#include "platform_fixture.h"

#include "app/pixel_format.h"

// Records the messages a test window receives and carries its OpenGL context from WM_CREATE to
// WM_DESTROY. Tests steer testProc through createResult and setUpContextOnCreate, then read seen
// directly or through countSeen and lastSeen; setting seenCount to 0 starts a new record.
Seen seen[MaxSeen];
int seenCount = 0;
LRESULT createResult = 0;
bool setUpContextOnCreate = true;
HGLRC createdContext = nullptr;

LRESULT testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Once 64 messages are held, later ones are still handled but not recorded.
    if (seenCount < MaxSeen) {
        seen[seenCount++] = {message, wParam, lParam};
    }
    switch (message) {
    case WM_CREATE:
        if (setUpContextOnCreate) {
            HDC dc = GetDC(window);
            PIXELFORMATDESCRIPTOR pfd = pixelFormatRequestFor(dc);
            // The pixel format has to be set before wglCreateContext, which gives null without
            // one.
            SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
            createdContext = wglCreateContext(dc);
            wglMakeCurrent(dc, createdContext);
        }
        return createResult;
    case WM_DESTROY:
        wglMakeCurrent(GetDC(window), nullptr);
        wglDeleteContext(createdContext);
        createdContext = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int countSeen(UINT message) {
    int count = 0;
    for (int i = 0; i < seenCount; ++i) {
        count += seen[i].message == message ? 1 : 0;
    }
    return count;
}

const Seen* lastSeen(UINT message) {
    for (int i = seenCount - 1; i >= 0; --i) {
        if (seen[i].message == message) {
            return &seen[i];
        }
    }
    return nullptr;
}
