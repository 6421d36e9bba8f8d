// The command line with getopt_long and a static option table, as GNU programs read theirs.
// The usage text here and the manual page's OPTIONS say the same.
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "platform/version.h"

Settings settings;

namespace {

FILE* output = stdout; // where the usage and the version go
FILE* errors = stderr; // where the lines for mistakes and the usage after them go

enum Option {
    FpsOption = 1,
    FullscreenOption,
    WindowIdOption,
    RootOption,
    HelpOption,
    VersionOption
};

const option options[] = {
    {"fps", required_argument, nullptr, FpsOption},
    {"fullscreen", no_argument, nullptr, FullscreenOption},
    {"window-id", required_argument, nullptr, WindowIdOption},
    {"root", no_argument, nullptr, RootOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

const char usage[] =
    "Usage: emberlet [OPTION]...\n"
    "A small real-time camp fire: three logs and up to 1024 flames in one window.\n"
    "A help box lists the keys first; OK lights the fire, Cancel ends the program.\n"
    "\n"
    "Options:\n"
    "      --fps=N         draw at most N frames a second (1 to 1000)\n"
    "      --fullscreen    start with the window filling the screen\n"
    "      --window-id=ID  draw into the X window ID, as a screen saver's module\n"
    "      --root          draw into the root window, as a screen saver's module\n"
    "                      (into XSCREENSAVER_WINDOW when the screen saver sets it)\n"
    "      --help          print this help and exit\n"
    "      --version       print the version and exit\n"
    "\n"
    "As a screen saver's module there is no help box, the keys do nothing, the fire\n"
    "burns at 30 frames a second unless --fps says otherwise, and SIGTERM ends the run.\n"
    "\n"
    "Keys:\n"
    "  SPACE  turn the camera round the fire, or stop it\n"
    "  ENTER  stop or resume the fire's animation\n"
    "  ESC    put water on the fire; the program closes once the last flame has died\n"
    "  F11    switch between fullscreen and the window\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed, the fire went out, or Cancel was chosen\n"
    "  1  no display could be opened or it was lost, or the start failed\n"
    "  2  the command line was wrong\n";

// Status 0 once the text has reached standard output; a full disk or a closed pipe is a failure.
int printed() {
    if (std::fflush(output) != 0 || std::ferror(output)) {
        std::fprintf(errors, "emberlet: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

int wrongCommandLine() {
    std::fputs(usage, errors);
    return 2;
}

// A whole number from `low` to `high` in decimal, or in hexadecimal after 0x, with nothing
// after it; false for anything else.
bool readNumber(const char* text, unsigned long low, unsigned long high, unsigned long& out) {
    if (!text || *text < '0' || *text > '9') {
        return false; // no sign, no blanks
    }
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text, &end, 0);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// X window ids are 29-bit numbers; 0 names no window.
constexpr unsigned long LargestWindowId = 0x1FFFFFFF;

// The line for an option getopt_long did not take, in the GNU C library's words on every
// system, so that no system's getopt decides the wording (or names the program by its path).
// Which of the two an option's mistake is follows from the table: an option that needs a value
// was given none, one that takes none was given one (GNU getopt answers ':' only for the first,
// mingw-w64's for both).
int wrongOption(char* argv[]) {
    const char* word = argv[optind - 1];
    if (optopt == 0) {
        std::fprintf(errors, "emberlet: unrecognized option '%s'\n", word);
    } else if (optopt < ' ') {
        // Option values are 1 up, in the order of the table.
        const option& taken = options[optopt - 1];
        std::fprintf(errors,
                     taken.has_arg == required_argument
                         ? "emberlet: option '--%s' requires an argument\n"
                         : "emberlet: option '--%s' doesn't allow an argument\n",
                     taken.name);
    } else {
        std::fprintf(errors, "emberlet: invalid option -- '%c'\n", optopt);
    }
    return wrongCommandLine();
}

} // namespace

int readCommandLine(int argc, char* argv[], Settings& result, FILE* out, FILE* err) {
    output = out;
    errors = err;
    optind = 0; // 0, not 1: getopt also forgets where an earlier reading stopped
    opterr = 0; // the one line that says what is wrong is wrongOption's, whatever getopt
                // answers for it (':' or '?')
    int chosen;
    while ((chosen = getopt_long(argc, argv, ":", options, nullptr)) != -1) {
        switch (chosen) {
        case FpsOption: {
            unsigned long rate = 0;
            if (!readNumber(optarg, 1, 1000, rate)) {
                std::fprintf(errors,
                             "emberlet: --fps takes frames a second from 1 to 1000, not '%s'\n",
                             optarg);
                return wrongCommandLine();
            }
            result.frameRate = int(rate);
            break;
        }
        case FullscreenOption:
            result.fullscreen = true;
            break;
        case WindowIdOption: {
            unsigned long id = 0;
            if (!readNumber(optarg, 1, LargestWindowId, id)) {
                std::fprintf(errors, "emberlet: --window-id takes an X window id, not '%s'\n",
                             optarg);
                return wrongCommandLine();
            }
            result.screensaver = true;
            result.targetWindow = uintptr_t(id);
            break;
        }
        case RootOption:
            result.screensaver = true;
            break;
        case HelpOption:
            std::fputs(usage, output);
            return printed();
        case VersionOption:
            std::fprintf(output, "emberlet %s\n", ProgramVersion);
            return printed();
        default:
            return wrongOption(argv);
        }
    }
    if (optind < argc) {
        std::fprintf(errors, "emberlet: unexpected argument '%s'\n", argv[optind]);
        return wrongCommandLine();
    }
    // A screen saver names the window it gives its modules here; --window-id comes first.
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    if (result.targetWindow == 0 && given && *given) {
        unsigned long id = 0;
        if (!readNumber(given, 1, LargestWindowId, id)) {
            std::fprintf(errors, "emberlet: XSCREENSAVER_WINDOW is not an X window id: '%s'\n",
                         given);
            return 1;
        }
        result.screensaver = true;
        result.targetWindow = uintptr_t(id);
    }
    if (result.screensaver && result.frameRate == 0) {
        result.frameRate = ScreensaverFrameRate;
    }
    return RunProgram;
}
