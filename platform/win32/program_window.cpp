// The program's window as Windows shows it: the window procedure's messages pass through here
// first, so that the window gets its initial size for the screen's DPI, the program's icon,
// --fullscreen, the keyboard when it first shows, and a DPI change when it moves to another
// monitor, none of which the program's own code knows of. A thread's CBT hook sees the window
// being made, before its WM_NCCREATE. As the full-screen screen saver, the window covers every
// monitor, topmost, without a cursor, and input closes it.
#include <cstdlib>

#include "platform/additions.h"
#include "platform/win32/win32_internal.h"

namespace {

bool startFullscreen = false;
bool fullScreenSaver = false;
bool shownOnce = false; // the program's window has been shown
HHOOK keyboardHook = nullptr;
bool pointerSeen = false; // the saver has seen the pointer, at pointerStart
POINT pointerStart = {};
HHOOK creationHook = nullptr;
WNDPROC programProcedure = nullptr; // the class's procedure, which gets every message

// The program's icon, resource 1 of the executable.
constexpr int IconResource = 1;

// WM_DPICHANGED's number, so that headers older than Windows 8.1's need not name it.
constexpr UINT DpiChanged = 0x02E0;

// The outer size the program asked for is meant at 96 DPI: at another DPI the window grows or
// shrinks by the same factor, so that it covers the same part of the screen.
void scaleForDpi(HWND window) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    RECT outer;
    if (dpi <= 0 || dpi == 96 || !GetWindowRect(window, &outer)) {
        return;
    }
    SetWindowPos(window, nullptr, 0, 0, MulDiv(outer.right - outer.left, dpi, 96),
                 MulDiv(outer.bottom - outer.top, dpi, 96),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A move of the pointer by more than this many pixels from where the saver first saw it ends
// the saver: the first events after it starts, and a slight jitter, do not.
constexpr int PointerSlack = 4;

// The saver's input: true when the message ends the saver.
bool endsSaver(UINT message, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    case WM_MOUSEMOVE: {
        const POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (!pointerSeen) {
            pointerSeen = true;
            pointerStart = at;
            return false;
        }
        return abs(at.x - pointerStart.x) > PointerSlack ||
               abs(at.y - pointerStart.y) > PointerSlack;
    }
    default:
        return false;
    }
}

// Keys typed between the help box's end and the program window's taking the keyboard would be
// lost. When the box goes, no window of the program is left to activate, and the desktop takes
// the keyboard until the window is shown (its WM_CREATE sets OpenGL up first, some 90 ms under
// Wine). In Wine's own desktop the X focus moves to the desktop's X window then and comes back
// to the program's only some time after the window is active; the keys that reach the
// desktop's X window go to the desktop's thread, which drops them (Return on OK, then ESC at
// once: the fire burned on). A low-level keyboard hook sees every key before it goes anywhere:
// while the program's window is active, or no window of the program's is and no other program
// has the foreground, the key is taken from there and posted to the program's window (kept
// until the window is shown, in the order typed). The hook goes a second after the window is
// first shown, when the keyboard has long followed it.
struct HeldKey {
    UINT message;
    WPARAM key;
    LPARAM lParam;
};
constexpr int MaxHeldKeys = 32;
HeldKey heldKeys[MaxHeldKeys];
int heldKeyCount = 0;
bool boxActivated = false; // a window of this thread, the help box, has been active
HWND keyWindow = nullptr;  // the program's window, once shown
DWORD shownAt = 0;         // GetTickCount() then
constexpr DWORD KeyHoldMs = 1000;

// The program's keyboard: its window's, or nobody's once the box has been active (a window of
// this thread, the box, going). Keys typed before the box was up are not the fire's.
bool programsKeyboard() {
    const HWND active = GetActiveWindow();
    if (active != nullptr) {
        return active == keyWindow;
    }
    if (!boxActivated) {
        return false;
    }
    const HWND foreground = GetForegroundWindow();
    return foreground == nullptr || foreground == GetDesktopWindow() ||
           GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
}

void postHeldKeys() {
    for (int i = 0; i < heldKeyCount; ++i) {
        PostMessageA(keyWindow, heldKeys[i].message, heldKeys[i].key, heldKeys[i].lParam);
    }
    heldKeyCount = 0;
}

// A taken key never reaches the system's key state, so the hook keeps ALT's itself: ALT and the
// keys typed while it is held are system keys, with the context bit (DefWindowProc's ALT+F4).
bool altHeld = false;

// The key a window's message names: each side's SHIFT, CTRL and ALT by their common key.
WPARAM windowKeyOf(DWORD vkCode) {
    switch (vkCode) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return WPARAM(vkCode);
    }
}

LRESULT CALLBACK holdKeys(int code, WPARAM wParam, LPARAM lParam) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && (key->flags & LLKHF_INJECTED) == 0 && programsKeyboard() &&
        (keyWindow != nullptr || heldKeyCount < MaxHeldKeys)) {
        const bool up = (key->flags & LLKHF_UP) != 0;
        const WPARAM windowKey = windowKeyOf(key->vkCode);
        const bool alt = windowKey == VK_MENU;
        // ALT's own press is typed with ALT held; its release is not.
        const bool withAlt = alt ? !up : altHeld || (key->flags & LLKHF_ALTDOWN) != 0;
        const bool system = withAlt || (alt && up) || windowKey == VK_F10 ||
                            wParam == WM_SYSKEYDOWN || wParam == WM_SYSKEYUP;
        if (alt) {
            altHeld = !up;
        }
        // As the window would have had it: repeat count 1, the scan code, the extended bit,
        // the context bit (ALT held), and for a release the previous-state and transition bits.
        const LPARAM keyData = LPARAM(1 | (LPARAM(key->scanCode & 0xFF) << 16) |
                                      ((key->flags & LLKHF_EXTENDED) ? LPARAM(1) << 24 : 0) |
                                      (withAlt ? LPARAM(1) << 29 : 0) | (up ? LPARAM(3) << 30 : 0));
        const UINT message =
            system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
        heldKeys[heldKeyCount++] = HeldKey{message, windowKey, keyData};
        if (keyWindow != nullptr) {
            postHeldKeys();
        }
        return 1; // taken: it goes nowhere else
    }
    return CallNextHookEx(keyboardHook, code, wParam, lParam);
}

void releaseKeys() {
    if (keyboardHook) {
        UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
}

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (endsSaver(message, lParam)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    switch (message) {
    case WM_CREATE: {
        const LRESULT created = CallWindowProcA(programProcedure, window, message, wParam, lParam);
        if (created != -1) {
            // Made as a child of the desktop: from now on a window of its own.
            const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
            SetWindowLongPtrA(window, GWL_STYLE, (style & ~LONG_PTR(WS_CHILD)) | WS_POPUP);
        }
        return created;
    }
    case WM_SHOWWINDOW:
        if (wParam) {
            // Every monitor, as Windows' own savers cover them: none goes on showing the
            // desktop.
            SetWindowPos(window, HWND_TOPMOST, GetSystemMetrics(SM_XVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN), SWP_FRAMECHANGED);
            SetForegroundWindow(window);
            SetFocus(window);
        }
        break;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
    default:
        break;
    }
    return CallWindowProcA(programProcedure, window, message, wParam, lParam);
}

LRESULT CALLBACK programWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT created = CallWindowProcA(programProcedure, window, message, wParam, lParam);
        if (created != -1) {
            scaleForDpi(window);
            HINSTANCE instance = GetModuleHandleA(nullptr);
            HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IconResource));
            if (icon) {
                SendMessageA(window, WM_SETICON, ICON_BIG, LPARAM(icon));
                SendMessageA(window, WM_SETICON, ICON_SMALL, LPARAM(icon));
            }
        }
        return created;
    }
    case WM_SHOWWINDOW:
        // Fullscreen from the start: switched as the window is first shown, so that the place
        // to go back to is the one Windows chose for it.
        if (wParam && startFullscreen) {
            startFullscreen = false;
            enterFullscreen(window);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        // Shown for the first time, after the help box: the window takes the keyboard. Without
        // a window manager (Wine's own desktop) the activation that showing brings can miss
        // the keyboard when the box's end and the window's start are far apart.
        if (!shownOnce && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) {
            shownOnce = true;
            shownAt = GetTickCount();
            SetForegroundWindow(window);
            SetFocus(window);
        }
        break;
    case WM_PAINT:
        // The keys kept before the window was shown come first.
        if (shownOnce && keyboardHook) {
            keyWindow = window;
            postHeldKeys();
            if (GetTickCount() - shownAt >= KeyHoldMs) {
                releaseKeys();
            }
        }
        break;
    case DpiChanged: {
        // Moved to a monitor of another DPI: the size Windows suggests keeps what the window
        // covers on screen.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return CallWindowProcA(programProcedure, window, message, wParam, lParam);
}

// The first resizable top-level window is the program's (the help box is a dialog without a
// sizing frame): its messages come here first. The hook has then done its work.
LRESULT CALLBACK watchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        boxActivated = true;
    }
    if (code == HCBT_CREATEWND) {
        CREATESTRUCTA* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        const bool programWindow =
            fullScreenSaver
                ? (create->style & WS_CHILD) != 0 && create->hwndParent == GetDesktopWindow()
                : (create->style & WS_CHILD) == 0 &&
                      (create->style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW;
        if (programWindow) {
            HWND window = reinterpret_cast<HWND>(wParam);
            programProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
            WNDPROC procedure = fullScreenSaver ? saverWindowProc : programWindowProc;
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
            HHOOK hook = creationHook;
            creationHook = nullptr;
            LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
            UnhookWindowsHookEx(hook);
            return result;
        }
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

} // namespace

void useSettings(const Settings& settings) {
    startFullscreen = settings.fullscreen;
}

void useFullScreenSaver() {
    fullScreenSaver = true;
}

void watchProgramWindow() {
    creationHook = SetWindowsHookExA(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
}

void holdKeysUntilShown() {
    keyboardHook = SetWindowsHookExA(WH_KEYBOARD_LL, holdKeys, GetModuleHandleA(nullptr), 0);
}
