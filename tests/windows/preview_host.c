/* A stand-in for the screen-saver settings' preview: a plain window of 320x240 client pixels,
 * titled "Preview host", whose handle it prints (in decimal, as Windows passes it to /p) before
 * it waits for messages. Once a child window of the class "Emberlet" is shown in it, it prints
 * that child's client size ("child WxH"). It ends when its window is
 * closed. */
#include <windows.h>

#include <stdio.h>

static LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        HWND child = FindWindowExA(window, NULL, "Emberlet", NULL);
        RECT area;
        if (child && IsWindowVisible(child) && GetClientRect(child, &area)) {
            printf("child %ldx%ld\n", area.right, area.bottom);
            fflush(stdout);
            KillTimer(window, wParam);
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int main(void) {
    WNDCLASSA windowClass = {0};
    windowClass.lpfnWndProc = hostProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = "PreviewHost";
    RECT outer = {0, 0, 320, 240};
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (!RegisterClassA(&windowClass) || !AdjustWindowRect(&outer, style, FALSE)) {
        return 1;
    }
    HWND window =
        CreateWindowExA(0, "PreviewHost", "Preview host", style, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, NULL, NULL, windowClass.hInstance, NULL);
    if (!window) {
        return 1;
    }
    printf("%llu\n", (unsigned long long)(UINT_PTR)window);
    fflush(stdout);
    ShowWindow(window, SW_SHOW);
    SetTimer(window, 1, 100, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
