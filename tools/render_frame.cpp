// emberlet-render-frame: draws one chosen frame of the fire with no display and writes it as a
// PNG. The program's own window procedure, frame clock, renderer and scene run on fixed clock
// steps.
#include <GL/gl.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/window_proc.h"
#include "platform/platform.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "render/renderer.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "testing/frame_image.h"
#include "testing/headless_window.h"

namespace {

const char Usage[] =
    "Usage: emberlet-render-frame [options] OUTPUT.png\n"
    "Draws one frame of the fire headlessly and writes it as a PNG.\n"
    "  --frames N        frames drawn from start-up; the last one is written (default 300)\n"
    "  --step SECONDS    clock time from one frame to the next (default 1/60); the scene\n"
    "                    steps by at most 0.25 s a frame, as in the program\n"
    "  --angle RADIANS   camera angle about the fire from start-up on (default 0)\n"
    "  --escape-at F     ESC is pressed just before frame F (1 to N; default never)\n"
    "  --size WxH        client area in pixels (default 640x480)\n"
    "SDL's offscreen driver is used unless SDL_VIDEODRIVER is set.\n";

// The counter's rate: 3.6 GHz, so that the steps of the common frame rates (60, 120, 144, 240 a
// second, whole milliseconds) are whole counts and the clock reads their exact times.
constexpr int64_t CounterFrequency = 3600000000;

struct Request {
    long frames = 300;
    double step = 1.0 / 60.0;
    double angle = 0.0;
    long escapeAt = 0; // 0: never
    long width = 640;
    long height = 480;
    std::string output;
};

bool parseLong(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseDouble(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseSize(const char* text, long& width, long& height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) {
        return false;
    }
    const std::string w(text, x);
    return parseLong(w.c_str(), 1, 4096, width) && parseLong(x + 1, 1, 4096, height);
}

// Returns 0 when the request is complete, otherwise the exit status (0 after --help).
int parseArguments(int argc, char** argv, Request& request, bool& helpOnly) {
    helpOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            helpOnly = true;
            return 0;
        }
        if (option.rfind("--", 0) != 0) {
            if (!request.output.empty()) {
                std::fprintf(stderr, "emberlet-render-frame: more than one output: %s\n",
                             option.c_str());
                return 2;
            }
            request.output = option;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "emberlet-render-frame: %s needs a value\n%s", option.c_str(),
                         Usage);
            return 2;
        }
        const char* value = argv[++i];
        bool ok = false;
        if (option == "--frames") {
            ok = parseLong(value, 1, 10000000, request.frames);
        } else if (option == "--step") {
            ok = parseDouble(value, request.step) && request.step >= 0.0 && request.step <= 10.0;
        } else if (option == "--angle") {
            ok = parseDouble(value, request.angle);
        } else if (option == "--escape-at") {
            ok = parseLong(value, 1, 10000000, request.escapeAt);
        } else if (option == "--size") {
            ok = parseSize(value, request.width, request.height);
        } else {
            std::fprintf(stderr, "emberlet-render-frame: unknown option %s\n%s", option.c_str(),
                         Usage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "emberlet-render-frame: bad value for %s: %s\n", option.c_str(),
                         value);
            return 2;
        }
    }
    if (request.output.empty()) {
        std::fprintf(stderr, "emberlet-render-frame: no output file given\n%s", Usage);
        return 2;
    }
    if (request.escapeAt > request.frames) {
        std::fprintf(stderr, "emberlet-render-frame: --escape-at %ld is after the last frame %ld\n",
                     request.escapeAt, request.frames);
        return 2;
    }
    return 0;
}

// Delivers what waits between two frames as the message loop would: characters go to the
// window procedure; close requests are counted, not obeyed, so the chosen frame can still be
// drawn; a pending paint is marked done, since frames here are drawn on the fixed clock.
int deliverMessages() {
    int closes = 0;
    MSG message;
    for (int taken = 0; taken < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++taken) {
        if (message.message == WM_CLOSE) {
            ++closes;
        } else if (message.message == WM_PAINT) {
            ValidateRect(message.hwnd, nullptr);
        } else {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return closes;
}

// Closes the window through its default handling, which releases the context.
void closeWindow() {
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    MSG message;
    for (int taken = 0; taken < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++taken) {
        if (message.message == WM_QUIT) {
            return;
        }
        if (message.message == WM_PAINT) {
            ValidateRect(message.hwnd, nullptr);
        } else {
            DispatchMessageA(&message);
        }
    }
}

const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "(unknown)";
}

} // namespace

int main(int argc, char** argv) {
    Request request;
    bool helpOnly = false;
    const int status = parseArguments(argc, argv, request, helpOnly);
    if (status != 0 || helpOnly) {
        return status;
    }

    preferOffscreenVideo();
    mainWindow = openHeadlessWindow("EmberletRenderFrame", windowProc, "Emberlet",
                                    int(request.width), int(request.height));
    if (mainWindow == nullptr) {
        std::fprintf(stderr, "emberlet-render-frame: no window with an OpenGL context\n");
        return 1;
    }
    if (clientWidth != request.width || clientHeight != request.height) {
        std::fprintf(stderr, "emberlet-render-frame: asked for %ldx%ld, the window has %dx%d\n",
                     request.width, request.height, int(clientWidth), int(clientHeight));
        closeWindow();
        return 1;
    }
    initRenderer();
    cameraAngle = float(request.angle);
    logsDirty = 1;

    // The frame clock counts at CounterFrequency from 0, one step a whole number of counts.
    counterFrequency = CounterFrequency;
    counterStart = 0;
    const int64_t stepTicks = std::llround(request.step * double(CounterFrequency));

    HDC dc = GetDC(mainWindow);
    long closedAt = 0; // the first frame after which the program would have closed
    for (long frame = 1; frame <= request.frames; ++frame) {
        if (frame == request.escapeAt) {
            PostMessageA(mainWindow, WM_CHAR, 27, 0);
        }
        if (deliverMessages() > 0 && closedAt == 0) {
            closedAt = frame - 1;
        }
        // The paint event's clock, read at whole steps of the counter.
        readFrameClock(frame * stepTicks);
        renderFrame();
        if (frame < request.frames) {
            SwapBuffers(dc);
        }
    }
    const Image image = readColorBuffer(clientWidth, clientHeight);
    if (deliverMessages() > 0 && closedAt == 0) {
        closedAt = request.frames;
    }

    std::printf("frame %ld at %g s: %d flames, %dx%d\n", request.frames,
                double(request.frames * stepTicks) / double(CounterFrequency), particleCount,
                image.width, image.height);
    std::printf("renderer: %s\n", glText(GL_RENDERER));
    std::printf("version: %s\n", glText(GL_VERSION));
    if (closedAt != 0) {
        std::printf("the fire was out after frame %ld, where the program closes\n", closedAt);
    }
    closeWindow();
    if (!writePng(image, request.output)) {
        std::fprintf(stderr, "emberlet-render-frame: cannot write %s\n", request.output.c_str());
        return 1;
    }
    std::printf("written: %s\n", request.output.c_str());
    return 0;
}
