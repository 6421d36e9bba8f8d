// Fuzz target: any sequence of window events fed to the real program. Each input runs WinMain
// headless (SDL's offscreen driver, Mesa's software OpenGL) and is decoded into sizes,
// minimise and restore, characters, key repeats, paint, clock jumps and close requests.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/win_main.h"
#include "app/window_proc.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "scene/particles.h"
#include "testing/headless_window.h"
#include "testing/shell_state.h"

namespace {

// A message of the program's own range: the window's default handling ignores it. It keeps
// the loop dispatching while a minimised window has nothing to paint.
constexpr UINT TickMessage = 0x0400;

// The whole run's clock jumps stay below this many seconds, so that the 64-bit counter
// arithmetic stays far from overflowing, as it does on a real machine.
constexpr double MaxTotalJump = 1000.0 * 86400.0;

// Reads the fuzz input front to back; past its end every read gives 0.
struct InputReader {
    const uint8_t* data;
    size_t size;
    size_t at;

    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t u16() { return uint16_t(byte() | (unsigned(byte()) << 8)); }
    uint64_t u64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value |= uint64_t(byte()) << (8 * i);
        }
        return value;
    }
};

// One operation per byte: the low four bits choose it, bit 7 asks for the next one on the
// same pass of the loop (no frame between them).
enum Op : uint8_t {
    SizeMessage,  // WM_SIZE straight to windowProc: kind, width and height 0..65535
    CharMessage,  // WM_CHAR straight to windowProc: ENTER, ESC, SPACE or any code
    PaintMessage, // WM_PAINT straight to windowProc
    KeyPress,     // a key pressed through SDL, then held for up to seven repeats
    CloseRequest, // the close box, a posted WM_CLOSE, a direct one, or a quit signal
    Minimise,     // the window system minimises the window
    Restore,      // restores or maximises it
    Resize,       // the window system resizes it (1..1024 in each direction)
    Expose,       // part of the window is uncovered
    ClockJump,    // the frame clock jumps ahead: a suspend, a debugger stop, a stall
    Invalidate,   // InvalidateRect, then UpdateWindow
    Idle,         // nothing: the loop draws a frame
    OpCount
};

struct KeyChoice {
    SDL_Keycode key;
    SDL_Scancode scancode;
};
const KeyChoice keyChoices[] = {
    {SDLK_RETURN, SDL_SCANCODE_RETURN}, {SDLK_SPACE, SDL_SCANCODE_SPACE},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}, {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER},
    {SDLK_a, SDL_SCANCODE_A},           {SDLK_q, SDL_SCANCODE_Q},
    {SDLK_1, SDL_SCANCODE_1},           {SDLK_TAB, SDL_SCANCODE_TAB},
    {SDLK_F4, SDL_SCANCODE_F4},         {SDLK_KP_5, SDL_SCANCODE_KP_5},
};
const Uint16 modifierChoices[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT,
                                  KMOD_CAPS, KMOD_NUM,    KMOD_RALT,  KMOD_LSHIFT | KMOD_CAPS};
// Seconds of a clock jump: around a frame, around a flame's three-second life, and long stops.
const double jumpChoices[] = {0.001, 0.02,  0.5,    1.0,     2.99,    3.0,
                              3.01,  3.5,   10.0,   60.0,    3600.0,  8192.0,
                              86400, 0.016, 1.0e-9, 16.0001, 31.9999, 100000.0};

// The state of one run.
InputReader input;
bool minimisedSoon = false; // a minimise was pushed and no restore after it
bool closeAsked = false;    // the input has ended and a close is queued
double jumped = 0.0;

void fault(const char* what) {
    std::fprintf(stderr, "window events fuzz: %s\n", what);
    std::abort();
}

bool windowAlive() {
    return mainWindow != nullptr && GetDC(mainWindow) != nullptr;
}

void push(SDL_Event& event) {
    SDL_PushEvent(&event); // a full SDL queue drops it, as a busy system might
}

void pushWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event event = windowEvent(mainWindow, kind);
    event.window.data1 = data1;
    event.window.data2 = data2;
    push(event);
}

void pushKey(const KeyChoice& choice, Uint16 modifiers, int repeats) {
    SDL_Event event = keyDownEvent(mainWindow, choice.key, choice.scancode);
    event.key.keysym.mod = modifiers;
    for (int i = 0; i <= repeats; ++i) {
        event.key.repeat = i == 0 ? 0 : 1;
        push(event);
    }
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.repeat = 0;
    push(event);
}

void closeRequest(uint8_t variant) {
    switch (variant % 4) {
    case 0:
        pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        break;
    case 1:
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        break;
    case 2:
        windowProc(mainWindow, WM_CLOSE, 0, 0);
        break;
    default: {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        push(quit);
        break;
    }
    }
}

void jumpClock(uint8_t choice) {
    const double seconds = jumpChoices[choice % (sizeof jumpChoices / sizeof jumpChoices[0])];
    if (jumped + seconds > MaxTotalJump) {
        return;
    }
    jumped += seconds;
    // An earlier start reads as a later frame: the next paint sees the whole gap.
    counterStart -= int64_t(seconds * double(counterFrequency));
}

void runOp(uint8_t code) {
    switch (Op((code & 0x0F) % OpCount)) {
    case SizeMessage: {
        const WPARAM kind = input.byte() % 4; // restored, minimised, maximised, other
        const uint16_t width = input.u16();
        const uint16_t height = input.u16();
        const LPARAM size = LPARAM((uintptr_t(height) << 16) | uintptr_t(width));
        if (windowProc(mainWindow, WM_SIZE, kind, size) != 0) {
            fault("WM_SIZE did not return 0");
        }
        if (clientWidth != width || clientHeight != height) {
            fault("WM_SIZE did not store the client size");
        }
        break;
    }
    case CharMessage: {
        const uint8_t choice = input.byte();
        const WPARAM named[] = {13, 27, 32};
        const WPARAM code = choice < 192 ? named[choice % 3] : WPARAM(input.u64());
        if (windowProc(mainWindow, WM_CHAR, code, 1) != 0) {
            fault("WM_CHAR did not return 0");
        }
        break;
    }
    case PaintMessage:
        windowProc(mainWindow, WM_PAINT, 0, 0);
        break;
    case KeyPress: {
        const uint8_t choice = input.byte();
        const uint8_t more = input.byte();
        pushKey(keyChoices[choice % (sizeof keyChoices / sizeof keyChoices[0])],
                modifierChoices[(more >> 3) % (sizeof modifierChoices / sizeof modifierChoices[0])],
                more & 7);
        break;
    }
    case CloseRequest:
        closeRequest(input.byte());
        break;
    case Minimise:
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        minimisedSoon = true;
        break;
    case Restore:
        pushWindowEvent((input.byte() & 1) ? SDL_WINDOWEVENT_MAXIMIZED : SDL_WINDOWEVENT_RESTORED);
        minimisedSoon = false;
        break;
    case Resize: {
        const int width = 1 + input.u16() % 1024;
        const int height = 1 + input.u16() % 1024;
        SDL_SetWindowSize(SDL_GetWindowFromID(platformWindowId(mainWindow)), width, height);
        break;
    }
    case Expose:
        pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        break;
    case ClockJump:
        jumpClock(input.byte());
        break;
    case Invalidate:
        InvalidateRect(mainWindow, nullptr, 0);
        UpdateWindow(mainWindow);
        break;
    case Idle:
    case OpCount:
        break;
    }
}

// What must hold between any two messages while the window lives.
void checkState() {
    if (particleCount < 0 || particleCount > MaxParticles) {
        fault("particle count out of range");
    }
    for (int i = 0; i < particleCount; ++i) {
        if (!(particles[i].life > 0.0f)) {
            fault("a live flame has no life left");
        }
    }
    if (clientWidth < 0 || clientWidth > 0xFFFF || clientHeight < 0 || clientHeight > 0xFFFF) {
        fault("client size out of range");
    }
    if (glGetError() != GL_NO_ERROR) {
        fault("an OpenGL call failed");
    }
    const char* title = platformWindowTitle(mainWindow);
    if (!title || std::strncmp(title, "Emberlet", 8) != 0) {
        fault("the title lost the program's name");
    }
}

// Runs before each message the loop dispatches: the input's next operations happen here.
void beforeDispatch(const MSG* message) {
    if (!windowAlive() || message->message == WM_QUIT) {
        return;
    }
    checkState();
    if (message->message == TickMessage && !minimisedSoon) {
        return; // the queue empties now, so the next pass paints
    }
    if (input.done()) {
        if (!closeAsked && PostMessageA(mainWindow, WM_CLOSE, 0, 0)) {
            closeAsked = true;
        }
        return;
    }
    uint8_t code;
    do {
        code = input.byte();
        runOp(code);
    } while ((code & 0x80) != 0 && !input.done() && windowAlive());
    if (minimisedSoon && windowAlive()) {
        PostMessageA(mainWindow, TickMessage, 0, 0);
    }
}

// Every value the shell, the renderer and the layer start a run with.
void resetProgram() {
    resetShellState();
    platformSetMessageBoxAnswer(IDOK);
    minimisedSoon = false;
    closeAsked = false;
    jumped = 0.0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    preferOffscreenVideo();
    // A first window starts the layer's video; the extra reference on SDL's OpenGL library
    // keeps the driver loaded while each run makes and destroys its own window and context.
    if (!openHeadlessWindow("Emberlet start", DefWindowProcA, "start", 64, 64)) {
        fault("no headless window: SDL's offscreen video or OpenGL is missing");
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        fault("SDL cannot load OpenGL");
    }
    platformResetWindows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetProgram();
    input = InputReader{data, size, 0};
    platformObserveDispatch(beforeDispatch);
    static char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    platformObserveDispatch(nullptr);

    if (status != 0) {
        fault("WinMain did not end with status 0");
    }
    if (running) {
        fault("running is still set after the loop");
    }
    if (mainWindow == nullptr) {
        fault("the window was not made");
    }
    if (GetDC(mainWindow) != nullptr) {
        fault("the loop ended with the window alive");
    }
    if (SDL_GL_GetCurrentContext() != nullptr) {
        fault("a context is still current after the window went");
    }
    return 0;
}
