// The command line with getopt_long and a static option table, as GNU programs read theirs.
// The usage text here and the manual page's OPTIONS say the same.
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>

#include "platform/version.h"

namespace {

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

// getopt names the program by argv[0] in its messages; the program's name is the same
// whatever path started it.
char programName[] = "emberlet";

// Status 0 once the text has reached standard output; a full disk or a closed pipe is a failure.
int printed() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "emberlet: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

int wrongCommandLine() {
    std::fputs(usage, stderr);
    return 2;
}

} // namespace

int readCommandLine(int argc, char* argv[], Settings& settings) {
    if (argc > 0) {
        argv[0] = programName;
    }
    optind = 0; // 0, not 1: getopt also forgets where an earlier reading stopped
    opterr = 1; // getopt prints the one line that says what is wrong
    int chosen;
    while ((chosen = getopt_long(argc, argv, "", options, nullptr)) != -1) {
        switch (chosen) {
        case FullscreenOption:
            settings.fullscreen = true;
            break;
        case HelpOption:
            std::fputs(usage, stdout);
            return printed();
        case VersionOption:
            std::printf("emberlet %s\n", ProgramVersion);
            return printed();
        default:
            return wrongCommandLine();
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "emberlet: unexpected argument '%s'\n", argv[optind]);
        return wrongCommandLine();
    }
    return RunProgram;
}
