// Platform layer: the window, message, OpenGL-context and clock services that the program
// was written against, under their classic Win32 names. On Windows they are the system's own;
// elsewhere the declarations below are the layer's, provided over SDL2 (platform/sdl/). Only
// what the program uses is here, and each operation says in one line what the program relies on.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#else

#include <cstddef>
#include <cstdint>

// Calling conventions: Win32's stdcall on 32-bit Windows, nothing here.
#define CALLBACK
#define WINAPI

// ---- Basic types ----
typedef int BOOL;
typedef short SHORT;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef uint16_t ATOM;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef void* HANDLE;

struct PlatformWindow;
struct PlatformInstance;
struct PlatformCursor;
struct PlatformIcon;
struct PlatformBrush;
struct PlatformMenu;
struct PlatformGLContext;
struct PlatformDeviceContext;
typedef PlatformWindow* HWND;
typedef PlatformDeviceContext* HDC;
typedef PlatformInstance* HINSTANCE;
typedef PlatformCursor* HCURSOR;
typedef PlatformIcon* HICON;
typedef PlatformBrush* HBRUSH;
typedef PlatformMenu* HMENU;
typedef PlatformGLContext* HGLRC;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    long x, y;
};
struct RECT {
    long left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // time and pt complete Win32's record; the program reads neither, and this
    POINT pt;   // layer leaves them 0
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    BYTE cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel format record has its 40-byte layout");

union LARGE_INTEGER {
    int64_t QuadPart;
};

// ---- Constants ----
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;

constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_F1 = 0x70;
constexpr int VK_F11 = 0x7A;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr UINT PM_NOREMOVE = 0x0;
constexpr UINT PM_REMOVE = 0x1;

constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD INFINITE = 0xFFFFFFFF;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;

constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr int CW_USEDEFAULT = int(0x80000000u);
constexpr int SW_SHOW = 5;

constexpr DWORD PFD_DOUBLEBUFFER = 0x01;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x04;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x20;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

constexpr int BITSPIXEL = 12;

#define IDC_ARROW (reinterpret_cast<const char*>(uintptr_t(32512)))

inline WORD LOWORD(LPARAM v) {
    return WORD(uintptr_t(v) & 0xFFFF);
}
inline WORD HIWORD(LPARAM v) {
    return WORD((uintptr_t(v) >> 16) & 0xFFFF);
}

// ---- Process start-up ----
// Called once by the layer's main() after every global object is constructed; its result is
// the exit status.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);

// ---- Windows and messages ----
// Modal box; IDOK for OK, IDCANCEL for Cancel or a box closed otherwise; 0 when no box
// appeared, or it went away without an answer.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);
// The standard arrow cursor.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Keeps the class; a non-zero atom, 0 on failure.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// A hidden window whose WM_CREATE has been handled before this returns; null on failure. With
// WS_CHILD it is drawn inside `parent` (another program's window, or the desktop's) at (x, y).
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
// Visible; WM_SIZE with the client size has been handled by the time this returns.
BOOL ShowWindow(HWND window, int showCommand);
// Sends one WM_PAINT straight to the window procedure if the window needs paint.
BOOL UpdateWindow(HWND window);
// Never waits. Non-zero when a message was copied (and, with PM_REMOVE, taken); yields
// WM_PAINT when nothing else waits and the window needs paint.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Takes the oldest message as PeekMessageA does, first waiting for one; 0 for WM_QUIT, -1 when
// nothing can ever arrive.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Sleeps until a message or a new event from the window system waits; at once if one does.
BOOL WaitMessage();
// With no handles and QS_ALLINPUT: sleeps until a message or a new event from the window system
// waits (WAIT_OBJECT_0, at once if one does) or `milliseconds` have passed (WAIT_TIMEOUT).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);
// The desktop window, the parent of every top-level window: on X11 the root window.
HWND GetDesktopWindow();
// Non-zero while the window is minimised.
BOOL IsIconic(HWND window);
// Non-zero while the window is shown: after ShowWindow, unless the system has since hidden it.
BOOL IsWindowVisible(HWND window);
// The client area from (0, 0) to its width and height in pixels; empty while minimised. Also
// for the desktop and for another program's window; 0 for a window that does not exist.
BOOL GetClientRect(HWND window, RECT* rect);
// A key press queues a WM_CHAR with its character code.
BOOL TranslateMessage(const MSG* message);
// For VK_CONTROL, VK_MENU, VK_LWIN and VK_RWIN: negative while the key was down when the key
// message last taken from the queue was made.
SHORT GetKeyState(int virtualKey);
// Calls the window's procedure; nothing for a message without a window.
LRESULT DispatchMessageA(const MSG* message);
// The whole client area needs paint.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Painted until the next invalidation.
BOOL ValidateRect(HWND window, const RECT* rect);
// The window's own device context, valid until the window is destroyed.
HDC GetDC(HWND window);
// Default handling; WM_CLOSE destroys the window, which sends WM_DESTROY.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the given code.
void PostQuitMessage(int exitCode);
// Replaces the window's title.
BOOL SetWindowTextA(HWND window, const char* text);
// Queues a message for the window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Pixel format, OpenGL context, buffer swap ----
// The display's colour depth for BITSPIXEL.
int GetDeviceCaps(HDC dc, int index);
// The number (from 1) of the supported format that best matches; 0 when none does.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// The window gets that pixel format.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
// A new OpenGL context for the window's pixel format; null on failure.
HGLRC wglCreateContext(HDC dc);
// Makes the context current on this thread; with null, none is current.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
// Frees the context.
BOOL wglDeleteContext(HGLRC context);
// The back buffer, just drawn, becomes visible.
BOOL SwapBuffers(HDC dc);

// ---- Clock and debugger output ----
// Counts per second of the performance counter, greater than 0.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The counter's current value, never going back.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// The text goes to an attached debugger; without one nothing happens.
void OutputDebugStringA(const char* text);

#endif
