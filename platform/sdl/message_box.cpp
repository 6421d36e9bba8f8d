// Modal message boxes with OK alone or OK and Cancel: SDL's own box on an X11 display, zenity
// everywhere else (a Wayland session), and on an X11 screen whose pixels SDL's box cannot
// write (depth 30) where zenity is there. A box answers only when it was shown and closed.
#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/platform_testing.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/display_servers.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_table.h"
#include "platform/sdl/x11_box_colours.h"

namespace {

int presetAnswer = 0;
char lastText[1024];
char lastCaption[256];
char failure[256];

// zenity ends a dialog that the user closed, or left by one of its buttons, with the exit code
// it reads from these variables (a button also prints its label); a zenity that cannot open
// its window exits with 1 before it reads them. This code, distinct from zenity's own, marks
// a dialog that was shown.
constexpr int ZenityAnswered = 64;
const char* const zenityAnsweredVariables[] = {"ZENITY_OK=64", "ZENITY_CANCEL=64", "ZENITY_ESC=64",
                                               "ZENITY_EXTRA=64"};

void keep(char* to, size_t size, const char* from) {
    std::strncpy(to, from ? from : "", size - 1);
    to[size - 1] = '\0';
}

// The environment for zenity: this process's, with the answer codes above in place of any
// the user set.
std::vector<char*> zenityEnvironment() {
    std::vector<char*> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, "ZENITY_", 7) != 0) {
            variables.push_back(*entry);
        }
    }
    for (const char* answered : zenityAnsweredVariables) {
        variables.push_back(const_cast<char*>(answered));
    }
    variables.push_back(nullptr);
    return variables;
}

// Starts zenity with `args`, its standard output on the pipe's end `out`, its standard error
// on /dev/null when `quiet`; gives posix_spawnp's result. An end signal waits until zenity is
// known as the box's helper, so that it goes with the program; zenity itself starts with the
// signals as they were.
int spawnZenity(const char* const* args, int out, bool quiet, pid_t* child) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> environment = zenityEnvironment();
    sigset_t previous;
    blockEndSignals(true, &previous);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &previous);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    int spawned = posix_spawnp(child, "zenity", &actions, &attributes, const_cast<char**>(args),
                               environment.data());
    if (spawned == 0) {
        setBoxHelper(*child);
    }
    blockEndSignals(false, &previous);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// Reads the pipe's end `in` to its end into `text` (cut to its first line) and closes it.
void readLine(int in, char* text, size_t size) {
    size_t length = 0;
    ssize_t got;
    char buffer[256];
    while ((got = read(in, buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        size_t room = size - 1 - length;
        size_t taken = size_t(got) < room ? size_t(got) : room;
        std::memcpy(text + length, buffer, taken);
        length += taken;
    }
    close(in);
    text[length] = '\0';
    text[std::strcspn(text, "\n")] = '\0';
}

// Waits for zenity's end; false (with `failure` set) when it cannot be waited for.
bool waitForZenity(pid_t child, int* status) {
    while (waitpid(child, status, 0) < 0) {
        if (errno != EINTR) {
            std::snprintf(failure, sizeof failure, "lost zenity: %s", std::strerror(errno));
            return false;
        }
    }
    return true;
}

// zenity's version as it prints it, asked once; "" when zenity cannot be run.
const char* zenityVersion() {
    static char version[64] = "";
    static bool asked = false;
    if (asked) {
        return version;
    }
    asked = true;
    const char* const args[] = {"zenity", "--version", nullptr};
    int out[2];
    pid_t child = 0;
    if (pipe2(out, O_CLOEXEC) != 0) {
        return version;
    }
    const int spawned = spawnZenity(args, out[1], true, &child);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return version;
    }
    readLine(out[0], version, sizeof version);
    int status = 0;
    const bool ended = waitForZenity(child, &status);
    setBoxHelper(0); // (reaped: its id may be another process's from here on)
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        version[0] = '\0';
    }
    return version;
}

// The option that names the dialog's icon: zenity 4 takes --icon and warns on standard error
// for the older --icon-name, which is all zenity 3 knows. zenity's version decides; when it
// cannot be read, the older form, which both take.
const char* zenityIconOption() {
    return std::atoi(zenityVersion()) >= 4 ? "--icon" : "--icon-name";
}

// Runs zenity's question dialog with one button per label, as SDL does on Wayland, and waits
// for it. Gives the index of the button pressed, -1 for a dialog closed without one, or -2
// (with `failure` set) when the dialog never appeared.
int runZenity(const char* text, const char* caption, const char* icon, const char* const* labels,
              int count) {
    const char* args[16] = {"zenity",      "--question",       "--switch", "--no-wrap",
                            "--no-markup", zenityIconOption(), icon,       "--title",
                            caption,       "--text",           text};
    int used = 11;
    for (int i = 0; i < count; ++i) {
        args[used++] = "--extra-button";
        args[used++] = labels[i];
    }
    args[used] = nullptr;

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::snprintf(failure, sizeof failure, "no pipe for zenity: %s", std::strerror(errno));
        return -2;
    }
    pid_t child = 0;
    const int spawned = spawnZenity(args, out[1], false, &child);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::snprintf(failure, sizeof failure, "cannot run zenity: %s", std::strerror(spawned));
        return -2;
    }

    // The label of the button pressed, on one line.
    char answer[64];
    readLine(out[0], answer, sizeof answer);
    int status = 0;
    if (!waitForZenity(child, &status)) {
        return -2;
    }
    // A label is proof of a press whatever the exit code; only zenity prints one.
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(answer, labels[i]) == 0) {
            return i;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == ZenityAnswered) {
        return -1;
    }
    if (WIFSIGNALED(status)) {
        std::snprintf(failure, sizeof failure, "zenity was ended by signal %d (%s)",
                      WTERMSIG(status), strsignal(WTERMSIG(status)));
    } else {
        std::snprintf(failure, sizeof failure, "zenity showed no box (exit status %d)",
                      WEXITSTATUS(status));
    }
    return -2;
}

// True when zenity can be run: its version answers.
bool zenityRuns() {
    return zenityVersion()[0] != '\0';
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags) {
    keep(lastText, sizeof lastText, text);
    keep(lastCaption, sizeof lastCaption, caption);
    failure[0] = '\0';
    if (presetAnswer != 0) {
        return presetAnswer;
    }
    bool withCancel = (flags & 0x0F) == MB_OKCANCEL;
    // Closed without a button: Cancel when there is one, otherwise OK, as Windows answers.
    int closed = withCancel ? IDCANCEL : IDOK;
    UINT iconFlags = flags & 0xF0;

    // The server's route: SDL's box where its pixels can show it, otherwise zenity's.
    const DisplayServer* server = currentDisplayServer();
    const bool sdlBox = server && server->box == BoxRoute::SdlBox;
    SDL_MessageBoxColorScheme colours;
    const BoxColours x11Colours = sdlBox ? x11BoxColours(colours) : BoxColours::SdlOwn;
    if (!sdlBox || (x11Colours == BoxColours::Unshowable && zenityRuns())) {
        // SDL's own zenity call reports a zenity that could not open its window as a box
        // closed without a button; this one tells the two apart.
        const char* labels[2] = {"OK", "Cancel"};
        const char* icon = iconFlags == MB_ICONERROR     ? "dialog-error"
                           : iconFlags == MB_ICONWARNING ? "dialog-warning"
                                                         : "dialog-information";
        beginBox();
        int pressed =
            runZenity(text ? text : "", caption ? caption : "", icon, labels, withCancel ? 2 : 1);
        endBox();
        if (pressed == -2) {
            checkDisplayConnection(); // a zenity that lost its display: this program lost it too
        }
        return pressed == -2 ? 0 : pressed == -1 ? closed : pressed == 0 ? IDOK : IDCANCEL;
    }

    SDL_MessageBoxButtonData buttons[2] = {
        // Without Cancel, Escape and closing choose OK, as they do for a lone OK button.
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
             (withCancel ? 0u : Uint32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)),
         IDOK, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
    };
    Uint32 icon = iconFlags == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                  : iconFlags == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
    PlatformWindow* parent = liveWindow(owner);
    SDL_MessageBoxData box = {};
    box.flags = icon | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent ? parent->sdlWindow : nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = withCancel ? 2 : 1;
    box.buttons = buttons;
    // Its colours as this screen's pixels encode them, where it is not 24-bit. At depth 30 with
    // no zenity, SDL's colours as they come out (the fire's own at that depth are right).
    box.colorScheme = x11Colours == BoxColours::Scheme ? &colours : nullptr;
    int chosen = -1;
    beginBox();
    int shown = SDL_ShowMessageBox(&box, &chosen);
    endBox();
    if (shown != 0) {
        keep(failure, sizeof failure, SDL_GetError());
        checkDisplayConnection();
        return 0;
    }
    return chosen == -1 ? closed : chosen;
}

const char* messageBoxFailure() {
    return failure;
}

void platformSetMessageBoxAnswer(int answer) {
    presetAnswer = answer;
}
const char* platformLastMessageBoxText() {
    return lastText;
}
const char* platformLastMessageBoxCaption() {
    return lastCaption;
}
