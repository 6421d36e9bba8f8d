// Process start-up: reads the command line, opens the display through SDL, then runs WinMain
// and makes its result the exit status. Without a display the program cannot run and says so on
// standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/command_line.h"
#include "platform/platform_internal.h"

namespace {} // namespace

struct PlatformInstance {};

namespace {

PlatformInstance programInstance;
char emptyCommandLine[1] = "";

// Standard error is held back while SDL looks for a display, so that the probes' own
// complaints do not bury the one line that matters; they are replayed when a display opens.
struct HeldStderr {
    int saved = -1;
    std::FILE* held = nullptr;

    void hold() {
        std::fflush(stderr);
        held = std::tmpfile();
        saved = held ? dup(STDERR_FILENO) : -1;
        if (saved >= 0) {
            dup2(fileno(held), STDERR_FILENO);
        }
    }
    void release(bool replay) {
        if (saved < 0) {
            return;
        }
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
        if (replay) {
            std::rewind(held);
            char buffer[4096];
            size_t count;
            while ((count = std::fread(buffer, 1, sizeof buffer, held)) > 0) {
                std::fwrite(buffer, 1, count, stderr);
            }
        }
        std::fclose(held);
        held = nullptr;
    }
};

// True when the video driver SDL chose draws to no screen and nobody asked for it.
bool fellBackToNoScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) {
        return false;
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return !requested || std::strstr(requested, driver) == nullptr;
}

// Why no real display opened, in SDL's words for each windowing system.
void noDisplayReason(char* out, size_t size) {
    out[0] = '\0';
    const char* systems[] = {"x11", "wayland"};
    for (const char* system : systems) {
        char one[256];
        if (SDL_VideoInit(system) == 0) {
            SDL_VideoQuit();
            std::snprintf(one, sizeof one, "%s opened, but SDL chose another driver", system);
        } else {
            std::snprintf(one, sizeof one, "%s", SDL_GetError());
        }
        size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, "%s%s", used ? "; " : "", one);
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, " (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
}

} // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    int stopped = readCommandLine(argc, argv, settings);
    if (stopped != RunProgram) {
        return stopped;
    }
    useSettings(settings);

    // The desktop entry matches windows by this class name.
    setenv("SDL_VIDEO_X11_WMCLASS", "emberlet", 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "emberlet", 1);
    setVideoHints();
    // Interrupt and termination keep their default effect: SDL's own handlers would turn them
    // into events that nothing reads while the help box is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    HeldStderr probe;
    probe.hold();
    char reason[1024] = "";
    bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!opened) {
        std::snprintf(reason, sizeof reason, "%s", SDL_GetError());
    } else if (fellBackToNoScreen()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        noDisplayReason(reason, sizeof reason);
        opened = false;
    }
    probe.release(opened);
    if (!opened) {
        std::fprintf(stderr, "emberlet: cannot open a display: %s\n", reason);
        SDL_Quit();
        return 1;
    }

    int status = WinMain(&programInstance, nullptr, emptyCommandLine, SW_SHOW);
    SDL_Quit();
    return status;
}
