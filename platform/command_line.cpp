// The command line with getopt_long and a static option table, as GNU programs read theirs.
// The usage text here and the manual page's OPTIONS say the same.
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>

#include "platform/version.h"

namespace {

FILE* output = stdout; // where the usage and the version go
FILE* errors = stderr; // where the lines for mistakes and the usage after them go

enum Option { FullscreenOption = 1, HelpOption, VersionOption };

const option options[] = {
    {"fullscreen", no_argument, nullptr, FullscreenOption},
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
    "      --fullscreen  start with the window filling the screen\n"
    "      --help        print this help and exit\n"
    "      --version     print the version and exit\n"
    "\n"
    "Keys:\n"
    "  SPACE  turn the camera round the fire, or stop it\n"
    "  ENTER  stop or resume the fire's animation\n"
    "  ESC    put water on the fire; the program closes once the last flame has died\n"
    "  F11    switch between fullscreen and the window\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed, the fire went out, or Cancel was chosen\n"
    "  1  no display could be opened, or the start failed\n"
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

// The line for an option getopt_long did not take, in the GNU C library's words on every
// system, so that no system's getopt decides the wording (or names the program by its path).
int wrongOption(char* argv[]) {
    const char* word = argv[optind - 1];
    if (optopt == 0) {
        std::fprintf(errors, "emberlet: unrecognized option '%s'\n", word);
    } else if (optopt < ' ') {
        std::fprintf(errors, "emberlet: option '--%s' doesn't allow an argument\n",
                     options[optopt - FullscreenOption].name);
    } else {
        std::fprintf(errors, "emberlet: invalid option -- '%c'\n", optopt);
    }
    return wrongCommandLine();
}

} // namespace

int readCommandLine(int argc, char* argv[], Settings& settings, FILE* out, FILE* err) {
    output = out;
    errors = err;
    optind = 0; // 0, not 1: getopt also forgets where an earlier reading stopped
    opterr = 0; // the one line that says what is wrong is wrongOption's
    int chosen;
    while ((chosen = getopt_long(argc, argv, "", options, nullptr)) != -1) {
        switch (chosen) {
        case FullscreenOption:
            settings.fullscreen = true;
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
    return RunProgram;
}
