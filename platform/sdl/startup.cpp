// Process start-up: reads the command line, opens the display through SDL, then runs WinMain
// and makes its result the exit status. Without a display the program cannot run and says so on
// standard error.
#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/command_line.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_servers.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_background.h"
#include "platform/sdl/wayland_decorations.h"
#include "platform/sdl/wayland_log.h"
#include "platform/sdl/x11_display_connection.h"
#include "platform/sdl/x11_embedded_window.h"

struct PlatformInstance {};

namespace {

PlatformInstance programInstance;

// How long an X server has to answer a new connection: one round trip, which even a slow
// remote link makes in well under a second.
constexpr int DisplayAnswerMs = 5000;
char emptyCommandLine[1] = "";

// True when the video driver SDL chose draws to no screen and nobody asked for it.
bool fellBackToNoScreen() {
    const DisplayServer* server = currentDisplayServer();
    return server && !server->onScreen &&
           !(std::getenv("SDL_VIDEODRIVER") && driverAllowed(*server));
}

// Descriptors 0 to 2 that were closed at start are opened on /dev/null, lowest first, so that
// no file the program or its libraries open later (the display connection) takes one of
// their numbers, to be written to as standard error.
void openClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        }
    }
}

// What is wrong with XDG_RUNTIME_DIR, where the Wayland library looks for the display's
// socket, or "" when nothing is. A WAYLAND_DISPLAY that is a full path does without it.
const char* runtimeFolderFault() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && wayland[0] == '/') {
        return "";
    }
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder) {
        return "XDG_RUNTIME_DIR not set";
    }
    struct stat info;
    if (folder[0] != '/' || stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "XDG_RUNTIME_DIR is no folder";
    }
    return "";
}

// What a variable named: `XAUTHORITY=/home/ann/.Xauthority`, or that it is not set.
void describeVariable(char* out, size_t size, const char* name) {
    const char* value = std::getenv(name);
    if (value) {
        std::snprintf(out, size, "%s=%s", name, value);
    } else {
        std::snprintf(out, size, "%s not set", name);
    }
}

// What the server's variable named: `DISPLAY=:1`, or that it is not set (with the name its
// library then tries), and what is wrong with the runtime folder where the server needs one.
void describeServer(char* out, size_t size, const DisplayServer& server) {
    describeVariable(out, size, server.variable);
    size_t used = std::strlen(out);
    if (!std::getenv(server.variable) && server.unsetName[0] != '\0') {
        std::snprintf(out + used, size - used, ", so %s was tried", server.unsetName);
    }
    const char* fault = server.runtimeFolder ? runtimeFolderFault() : "";
    if (fault[0] != '\0') {
        used = std::strlen(out);
        std::snprintf(out + used, size - used, ", %s", fault);
    }
}

// Every on-screen server's description, `DISPLAY=:1; WAYLAND_DISPLAY=wayland-1`, but
// `skipped`'s (nullptr: none).
void describeServers(char* out, size_t size, const DisplayServer* skipped) {
    out[0] = '\0';
    for (const DisplayServer& server : displayServers()) {
        if (!server.onScreen || &server == skipped) {
            continue;
        }
        char one[256];
        describeServer(one, sizeof one, server);
        const size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, "%s%s", used ? "; " : "", one);
    }
}

// Why the X server refused the client, in its words, with the display and the authority file
// that gave the authorization: "the X server refused the connection: Invalid
// MIT-MAGIC-COOKIE-1 key (DISPLAY=:1, XAUTHORITY=/home/ann/.Xauthority)".
void describeRefusal(char* out, size_t size, const char* reason) {
    char display[128], authority[256];
    describeVariable(display, sizeof display, "DISPLAY");
    describeVariable(authority, sizeof authority, "XAUTHORITY");
    std::snprintf(out, size, "the X server refused the connection: %s (%s, %s)", reason, display,
                  authority);
}

// Why no real display opened, in SDL's words for each windowing system, with the display
// each one tried.
void noDisplayReason(char* out, size_t size) {
    out[0] = '\0';
    for (const DisplayServer& server : displayServers()) {
        if (!server.onScreen) {
            continue;
        }
        char one[256];
        if (SDL_VideoInit(server.driver) == 0) {
            SDL_VideoQuit();
            std::snprintf(one, sizeof one, "%s opened, but SDL chose another driver",
                          server.driver);
        } else {
            std::snprintf(one, sizeof one, "%s", SDL_GetError());
        }
        char tried[256];
        describeServer(tried, sizeof tried, server);
        size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, "%s%s (%s)", used ? "; " : "", one, tried);
    }
}

// The screen saver's module's --root in a Wayland session: the desktop's background, on the
// compositor's layer shell, through a connection of the home's own; SDL's video is not started.
int runOnBackground() {
    const DisplayServer& server = backgroundServer();
    const char* named = std::getenv(server.variable);
    const char* display = named ? named : server.unsetName;
    switch (openBackground(DisplayAnswerMs, endForLostDisplay)) {
    case BackgroundStart::Opened:
        useOwnConnection(server);
        break;
    case BackgroundStart::Silent:
        std::fprintf(stderr, "emberlet: cannot open a display: %s=%s does not answer (%d s)\n",
                     server.variable, display, DisplayAnswerMs / 1000);
        return 1;
    case BackgroundStart::NoCompositor: {
        char tried[512];
        describeServers(tried, sizeof tried, nullptr);
        std::fprintf(stderr, "emberlet: cannot open a display: %s not available (%s)\n",
                     server.driver, tried);
        return 1;
    }
    case BackgroundStart::NoLayerShell:
        std::fprintf(stderr,
                     "emberlet: cannot draw the desktop's background: the compositor at "
                     "%s=%s offers no layer shell (zwlr_layer_shell_v1)\n",
                     server.variable, display);
        return 1;
    }
    passWaylandMessages();
    const int status = WinMain(&programInstance, nullptr, emptyCommandLine, SW_SHOW);
    closeBackground();
    endAsSignalled(); // as a module on X11 ends: by the signal that ended it
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    openClosedStandardStreams();
    // A reader that has gone makes the help's or the version's write fail, as a full disk does,
    // rather than end the process by SIGPIPE: status 1 and a line. The program that ends here
    // keeps it so, for the exit's own flush; the program that runs has it back as it was.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    int stopped = readCommandLine(argc, argv, settings);
    if (stopped != RunProgram) {
        return stopped;
    }
    sigaction(SIGPIPE, &before, nullptr);
    useSettings(settings);

    // The layer's own handlers, not SDL's: SDL's would turn interrupt and termination into
    // quit events that nothing reads while the help box is up. Caught from here on, they end
    // the run also while a display that does not answer holds it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catchEndSignals();
    muteWaylandMessages();
    if (settings.screensaver && settings.targetWindow == 0 && backgroundOnWayland()) {
        return runOnBackground();
    }
    // Xlib and the Wayland library wait for a server's first answer without end: a server
    // that says nothing is given up on with the line below. Those SDL may try are asked, in
    // its order; a module's only its own server.
    for (const DisplayServer& server : displayServers()) {
        const bool tried = settings.screensaver ? server.modules : driverAllowed(server);
        if (tried && server.answers && !server.answers(DisplayAnswerMs)) {
            const char* value = std::getenv(server.variable);
            std::fprintf(stderr, "emberlet: cannot open a display: %s=%s does not answer (%d s)\n",
                         server.variable, value ? value : server.unsetName, DisplayAnswerMs / 1000);
            return 1;
        }
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An X server that refused the client (its authorization) refuses SDL too, and the X
    // library would write the same reason again for each of SDL's tries: SDL tries Wayland
    // alone, where it may, and the line says why X did not open.
    char refused[512] = "";
    if (x11Refusal()[0] != '\0') {
        describeRefusal(refused, sizeof refused, x11Refusal());
        if (settings.screensaver || (driver && !std::strstr(driver, "wayland"))) {
            std::fprintf(stderr, "emberlet: cannot open a display: %s\n", refused);
            return 1;
        }
        if (!driver) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        }
    }

    // The desktop entry matches windows by this class name.
    setenv("SDL_VIDEO_X11_WMCLASS", "emberlet", 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "emberlet", 1);
    setVideoHints();
    drawOnNamedScreen();
    if (settings.screensaver) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, moduleServer().driver); // the window given is its
        catchEmbeddedWindowErrors();
        if (settings.targetWindow != 0) {
            watchGivenWindow(settings.targetWindow);
        }
    }
    catchGlxErrors();

    // Standard error is never held back: SDL's messages, even from a crash inside SDL_Init,
    // reach it as they are written.
    char reason[1024] = "";
    bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!opened) {
        // After a refusal the line has the X server's reason and the others' displays.
        char tried[512];
        if (refused[0] != '\0') {
            describeServers(tried, sizeof tried, &moduleServer());
            std::snprintf(reason, sizeof reason, "%s; %s (%s)", refused, SDL_GetError(), tried);
        } else {
            describeServers(tried, sizeof tried, nullptr);
            std::snprintf(reason, sizeof reason, "%s (%s)", SDL_GetError(), tried);
        }
    } else if (fellBackToNoScreen()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        noDisplayReason(reason, sizeof reason);
        opened = false;
    }
    if (!opened) {
        std::fprintf(stderr, "emberlet: cannot open a display: %s\n", reason);
        SDL_Quit();
        return 1;
    }
    passWaylandMessages();
    watchX11Connection(endForLostDisplay);

    int status = WinMain(&programInstance, nullptr, emptyCommandLine, SW_SHOW);
    SDL_Quit();
    // Ended by a signal, the process ends by it, as it would without the handler: a screen
    // saver's module too, since xscreensaver counts only an end by the SIGTERM it sent as a
    // normal one (an exit status, 0 included, it logs as abnormal).
    endAsSignalled();
    return status;
}
