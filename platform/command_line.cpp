// The command line with getopt_long and one static option table, as GNU programs read theirs;
// each row says which systems offer it. The usage is made from the same table; the manual page,
// the READMEs, the software centre's entry and the page's touch bar name the same options and
// keys, which texts_test checks.
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "platform/version.h"

Settings settings;

// The build names the home's system (EMBERLET_OPTION_SYSTEM is X11, Windows or Web).
const OptionSystem homeSystem = OptionSystem::EMBERLET_OPTION_SYSTEM;

namespace {

FILE* output = stdout; // where the usage and the version go
FILE* errors = stderr; // where the lines for mistakes and the usage after them go
OptionSystem readingSystem = OptionSystem::X11;
UsageLayout layout = UsageLayout::Columns;

// Each row's systems, as a mask.
enum : unsigned { X11 = 1, Windows = 2, Web = 4, Everywhere = X11 | Windows | Web };

unsigned bitOf(OptionSystem which) {
    switch (which) {
    case OptionSystem::Windows:
        return Windows;
    case OptionSystem::Web:
        return Web;
    case OptionSystem::X11:
        break;
    }
    return X11;
}

bool offered(unsigned systems) {
    return (systems & bitOf(readingSystem)) != 0;
}

enum Option {
    FpsOption = 1,
    FullscreenOption,
    WindowIdOption,
    RootOption,
    NoFpsOption,
    DelayOption,
    HelpOption,
    HelpWord, // Windows' /?, a whole word rather than a getopt option
    VersionOption
};

constexpr int WholeWord = -1; // a row's hasArg for a word that getopt never sees
constexpr int UsageOnly = -2; // a row of the usage alone: another way to give the option above

struct Row {
    const char* name; // without its dashes; a whole word as it is typed
    int hasArg;
    int id;
    unsigned systems;
    const char* shown;   // as the usage writes it
    const char* meaning; // a second line after '\n' continues it
};

// On X11 --fps is also xscreensaver's switch that shows the frame rate, which its settings
// files pass without a value: with a value it is the cap, alone it shows the rate.
const Row rows[] = {
    {"fps", required_argument, FpsOption, Windows | Web, "--fps=N",
     "draw at most N frames a second (1 to 1000)"},
    {"fps", optional_argument, FpsOption, X11, "--fps=N",
     "draw at most N frames a second (1 to 1000)"},
    {"", UsageOnly, 0, X11, "--fps", "alone: show the frame rate in the picture's corner"},
    {"no-fps", no_argument, NoFpsOption, X11, "--no-fps", "do not show the frame rate"},
    {"fullscreen", no_argument, FullscreenOption, Everywhere, "--fullscreen",
     "start with the window filling the screen"},
    {"window-id", required_argument, WindowIdOption, X11, "--window-id=ID",
     "draw into the X window ID, as a screen saver's module"},
    {"root", no_argument, RootOption, X11, "--root",
     "draw into the root window, as a screen saver's module\n"
     "(XSCREENSAVER_WINDOW if set; Wayland: the background)"},
    {"delay", required_argument, DelayOption, X11, "--delay=USEC",
     "at most 1000000/USEC frames a second, as xscreensaver's\n"
     "modules take it (0 to 1000000; 0: no cap)"},
    {"help", no_argument, HelpOption, Everywhere, "--help", "print this help and exit"},
    {"/?", WholeWord, HelpWord, Windows, "/?", "print this help and exit, as --help"},
    {"version", no_argument, VersionOption, Everywhere, "--version", "print the version and exit"},
};
constexpr int RowCount = int(sizeof rows / sizeof rows[0]);

// getopt_long's table: the rows the system offers, made afresh for each reading.
option offeredOptions[RowCount + 1];

void makeOptionTable() {
    int used = 0;
    for (const Row& row : rows) {
        if (row.hasArg >= 0 && offered(row.systems)) {
            offeredOptions[used++] = {row.name, row.hasArg, nullptr, row.id};
        }
    }
    offeredOptions[used] = {nullptr, 0, nullptr, 0};
}

const Row* rowOf(int id) {
    for (const Row& row : rows) {
        if (row.id == id && offered(row.systems)) {
            return &row;
        }
    }
    return nullptr;
}

// A paragraph, a key or an exit status of the usage, with the systems it is written for.
struct Line {
    unsigned systems;
    const char* term; // the key or the status; null for a paragraph's line
    const char* text;
};

const Line moduleParagraph[] = {
    {X11, nullptr,
     "The single-dash forms xscreensaver's users write (-root, -fps, -delay USEC and\n"
     "the rest) are taken too. The last of --fps=N and --delay counts, as does the\n"
     "last of --fps alone and --no-fps; --window-id comes before XSCREENSAVER_WINDOW,\n"
     "which comes before the root window itself.\n"
     "\n"
     "As a screen saver's module there is no help box, the keys do nothing, the fire\n"
     "burns at 30 frames a second unless --fps or --delay says otherwise, and SIGTERM\n"
     "or SIGHUP ends the run by that signal, as xscreensaver expects of its modules.\n"
     "In a Wayland session --root draws the desktop's background on every output,\n"
     "on the compositor's layer shell (which GNOME's has not).\n"},
    {Web, nullptr,
     "In a page the options go in the address, as ?fps=30&fullscreen. A page is no\n"
     "screen saver, so the screen saver's options are not offered.\n"},
};

const Line keys[] = {
    {Everywhere, "SPACE", "turn the camera round the fire, or stop it"},
    {Everywhere, "ENTER", "stop or resume the fire's animation"},
    {Everywhere, "ESC", "put water on the fire; the program closes once the last flame has died"},
    {Everywhere, "F11", "switch between fullscreen and the window"},
};

const Line statuses[] = {
    {Everywhere, "0", "the window was closed, the fire went out, or Cancel was chosen"},
    {X11, "1", "no display could be opened or it was lost, or the start failed"},
    {Windows | Web, "1", "the start failed"},
    {Everywhere, "2", "the command line was wrong"},
};

constexpr int MeaningColumn = 22;

// One option of the usage: in columns, "      --fps=N         draw at most ..." with a second
// line under the meaning; in a box, "--fps=N: draw at most ..." on one line.
void printRow(FILE* to, const Row& row) {
    const char* second = std::strchr(row.meaning, '\n');
    const int first = int(second ? second - row.meaning : int(std::strlen(row.meaning)));
    if (layout == UsageLayout::Box) {
        std::fprintf(to, "%s: %.*s%s%s\n", row.shown, first, row.meaning, second ? " " : "",
                     second ? second + 1 : "");
        return;
    }
    // A long option at column 6, a whole word (/?) where a short option would stand, at 2; the
    // meanings all at 22.
    const int indent = row.shown[0] == '-' ? 6 : 2;
    std::fprintf(to, "%*s%-*s%.*s\n", indent, "", MeaningColumn - indent, row.shown, first,
                 row.meaning);
    if (second) {
        std::fprintf(to, "%*s%s\n", MeaningColumn, "", second + 1);
    }
}

// A key or a status: "  SPACE  turn ..." in columns (the terms of a list padded alike), or
// "SPACE: turn ..." in a box.
void printTerms(FILE* to, const Line* lines, int count, int width) {
    for (int i = 0; i < count; ++i) {
        if (!offered(lines[i].systems)) {
            continue;
        }
        if (layout == UsageLayout::Box) {
            std::fprintf(to, "%s: %s\n", lines[i].term, lines[i].text);
        } else {
            std::fprintf(to, "  %-*s%s\n", width, lines[i].term, lines[i].text);
        }
    }
}

void printUsage(FILE* to) {
    std::fputs("Usage: emberlet [OPTION]...\n"
               "A small real-time camp fire: three logs and up to 1024 flames in one window.\n"
               "A help box lists the keys first; OK lights the fire, Cancel ends the program.\n"
               "\n"
               "Options:\n",
               to);
    for (const Row& row : rows) {
        if (offered(row.systems)) {
            printRow(to, row);
        }
    }
    for (const Line& line : moduleParagraph) {
        if (offered(line.systems)) {
            std::fprintf(to, "\n%s", line.text);
        }
    }
    std::fputs("\nKeys:\n", to);
    printTerms(to, keys, int(sizeof keys / sizeof keys[0]), 7);
    std::fputs("\nExit status:\n", to);
    printTerms(to, statuses, int(sizeof statuses / sizeof statuses[0]), 3);
}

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
    printUsage(errors);
    return 2;
}

// X window ids are 29-bit numbers; 0 names no window.
constexpr uint64_t LargestWindowId = 0x1FFFFFFF;

// True when `option` (the offered row's name) starts with the name of the long option `word`,
// its "--" and any "=VALUE" left out.
bool abbreviates(const char* word, const char* option) {
    const char* name = word + 2;
    const size_t length = std::strcspn(name, "=");
    return std::strncmp(option, name, length) == 0;
}

// For a long option that abbreviates several of the offered ones ("--f": --fps and
// --fullscreen), the line that says so, as the GNU C library writes it; false for one that
// abbreviates none.
bool ambiguous(const char* word) {
    if (std::strncmp(word, "--", 2) != 0) {
        return false;
    }
    int candidates = 0;
    for (const option* offer = offeredOptions; offer->name; ++offer) {
        candidates += abbreviates(word, offer->name) ? 1 : 0;
    }
    if (candidates < 2) {
        return false;
    }
    std::fprintf(errors, "emberlet: option '%s' is ambiguous; possibilities:", word);
    for (const option* offer = offeredOptions; offer->name; ++offer) {
        if (abbreviates(word, offer->name)) {
            std::fprintf(errors, " '--%s'", offer->name);
        }
    }
    std::fputc('\n', errors);
    return true;
}

// The line for an option getopt_long did not take, in the GNU C library's words on every
// system, so that no system's getopt decides the wording (or names the program by its path).
// Which of the two an option's mistake is follows from the table: an option that needs a value
// was given none, one that takes none was given one (GNU getopt answers ':' only for the first,
// mingw-w64's for both). An abbreviation of several options is ambiguous, which getopt tells
// from an unknown option only in its own line.
int wrongOption(char* argv[]) {
    const char* word = argv[optind - 1];
    const Row* taken = optopt > 0 && optopt < ' ' ? rowOf(optopt) : nullptr;
    if (optopt == 0 && ambiguous(word)) {
        // the line is written
    } else if (optopt == 0) {
        std::fprintf(errors, "emberlet: unrecognized option '%s'\n", word);
    } else if (taken) {
        std::fprintf(errors,
                     taken->hasArg == required_argument
                         ? "emberlet: option '--%s' requires an argument\n"
                         : "emberlet: option '--%s' doesn't allow an argument\n",
                     taken->name);
    } else {
        std::fprintf(errors, "emberlet: invalid option -- '%c'\n", optopt);
    }
    return wrongCommandLine();
}

// A window id for the module: decimal, or hexadecimal after 0x, as xscreensaver writes them.
bool readWindowId(const char* text, uintptr_t& id) {
    uint64_t value = 0;
    if (!readWholeNumber(text, 1, LargestWindowId, true, value)) {
        return false;
    }
    id = uintptr_t(value);
    return true;
}

// xscreensaver's delay between frames as a cap: 1000000 / USEC frames a second, rounded to
// the nearest whole rate from 1 to 1000; no cap for 0.
int frameRateOfDelay(uint64_t delay) {
    if (delay == 0) {
        return 0;
    }
    const uint64_t rate = (1000000 + delay / 2) / delay;
    return rate > 1000 ? 1000 : int(rate);
}

// Each word before "--" that is one of the table's long options with a single dash, exactly,
// becomes the same option with two: "-root" is "--root". Other single-dash words stay as they
// are, for getopt to refuse.
void takeSingleDashForms(int argc, char* argv[]) {
    static char dashed[RowCount][24];
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (argv[i][0] != '-' || argv[i][1] == '-') {
            continue;
        }
        for (int r = 0; r < RowCount; ++r) {
            const Row& row = rows[r];
            if (row.hasArg >= 0 && offered(row.systems) &&
                std::strcmp(argv[i] + 1, row.name) == 0) {
                std::snprintf(dashed[r], sizeof dashed[r], "--%s", row.name);
                argv[i] = dashed[r];
                break;
            }
        }
    }
}

// Windows' /? is --help, wherever it stands before "--".
bool asksForHelpWindowsWay(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (rowOf(HelpWord) && std::strcmp(argv[i], "/?") == 0) {
            return true;
        }
    }
    return false;
}

// --fps's value, or the next word when it has none and that is no option: the cap it sets, or
// with no value at all the switch that shows the rate. RunProgram, or the status for a wrong
// value.
int readFps(int argc, char* argv[], Settings& result, bool& rateGiven) {
    // X11's --fps with no value of its own takes the next word unless that is another
    // option; with none it is the switch that shows the rate.
    const char* value = optarg;
    if (!value && optind < argc && argv[optind][0] != '-') {
        value = argv[optind++];
    }
    if (!value) {
        result.showFrameRate = true;
        return RunProgram;
    }
    uint64_t rate = 0;
    if (!readWholeNumber(value, 1, 1000, false, rate)) {
        std::fprintf(errors, "emberlet: --fps takes frames a second from 1 to 1000, not '%s'\n",
                     value);
        return wrongCommandLine();
    }
    result.frameRate = int(rate);
    rateGiven = true;
    return RunProgram;
}

int readDelay(Settings& result, bool& rateGiven) {
    uint64_t delay = 0;
    if (!readWholeNumber(optarg, 0, 1000000, false, delay)) {
        std::fprintf(errors, "emberlet: --delay takes microseconds from 0 to 1000000, not '%s'\n",
                     optarg);
        return wrongCommandLine();
    }
    result.frameRate = frameRateOfDelay(delay);
    rateGiven = true;
    return RunProgram;
}

int readWindowIdOption(Settings& result) {
    uintptr_t id = 0;
    if (!readWindowId(optarg, id)) {
        std::fprintf(errors, "emberlet: --window-id takes an X window id, not '%s'\n", optarg);
        return wrongCommandLine();
    }
    result.screensaver = true;
    result.targetWindow = id;
    result.targetSource = "--window-id";
    return RunProgram;
}

// One option getopt_long gave: RunProgram to read on, or the status to stop with (after the
// help, the version, or the line for a wrong option).
int takeOption(int chosen, int argc, char* argv[], Settings& result, bool& rateGiven) {
    switch (chosen) {
    case FpsOption:
        return readFps(argc, argv, result, rateGiven);
    case NoFpsOption:
        result.showFrameRate = false;
        return RunProgram;
    case DelayOption:
        return readDelay(result, rateGiven);
    case FullscreenOption:
        result.fullscreen = true;
        return RunProgram;
    case WindowIdOption:
        return readWindowIdOption(result);
    case RootOption:
        result.screensaver = true;
        return RunProgram;
    case HelpOption:
        printUsage(output);
        return printed();
    case VersionOption:
        std::fprintf(output, "emberlet %s\n", ProgramVersion);
        return printed();
    default:
        return wrongOption(argv);
    }
}

// Every option before the first word that is none, into `result`; such a word is unexpected.
int readOptions(int argc, char* argv[], Settings& result, bool& rateGiven) {
    optind = 0; // 0, not 1: getopt also forgets where an earlier reading stopped
    opterr = 0; // the one line that says what is wrong is wrongOption's, whatever getopt
                // answers for it (':' or '?')
    int chosen;
    // "+": the reading stops at the first word that is no option, which is then unexpected.
    // The program takes no such word, and without getopt's reordering of argv (which glibc,
    // musl and mingw-w64 each do their own way) --fps's look at the next word sees the same
    // word with every C library.
    while ((chosen = getopt_long(argc, argv, "+:", offeredOptions, nullptr)) != -1) {
        const int status = takeOption(chosen, argc, argv, result, rateGiven);
        if (status != RunProgram) {
            return status;
        }
    }
    if (optind < argc) {
        std::fprintf(errors, "emberlet: unexpected argument '%s'\n", argv[optind]);
        return wrongCommandLine();
    }
    return RunProgram;
}

// A screen saver names the window it gives its modules in XSCREENSAVER_WINDOW; --window-id
// comes first. Elsewhere no X window can be drawn into: the variable is as wrong as
// --window-id.
int readScreensaverWindow(Settings& result) {
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    const bool named = given && *given;
    if (named && readingSystem == OptionSystem::Windows) {
        std::fprintf(errors, "emberlet: XSCREENSAVER_WINDOW names an X window, which this "
                             "program cannot draw into on Windows\n");
        return wrongCommandLine();
    }
    if (named && readingSystem == OptionSystem::X11 && result.targetWindow == 0) {
        uintptr_t id = 0;
        if (!readWindowId(given, id)) {
            std::fprintf(errors, "emberlet: XSCREENSAVER_WINDOW is not an X window id: '%s'\n",
                         given);
            return 1;
        }
        result.screensaver = true;
        result.targetWindow = id;
        result.targetSource = "XSCREENSAVER_WINDOW";
    }
    return RunProgram;
}

// A module fills the window it is given, so it has no window of its own to fill the screen,
// and it draws at a screen saver's rate unless given one.
int checkModuleSettings(Settings& result, bool rateGiven) {
    if (result.screensaver && result.fullscreen) {
        std::fprintf(errors,
                     "emberlet: --fullscreen does not go with %s: a screen saver's module "
                     "fills the window it is given\n",
                     result.targetSource ? result.targetSource : "--root");
        return wrongCommandLine();
    }
    if (result.screensaver && !rateGiven) {
        result.frameRate = ScreensaverFrameRate;
    }
    return RunProgram;
}

} // namespace

bool readWholeNumber(const char* text, uint64_t low, uint64_t high, bool hexadecimal,
                     uint64_t& out) {
    if (!text) {
        return false;
    }
    unsigned base = 10;
    if (hexadecimal && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') {
        return false;
    }
    uint64_t value = 0;
    for (; *text; ++text) {
        const char c = *text;
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = unsigned(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = unsigned(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = unsigned(c - 'A' + 10);
        } else {
            return false;
        }
        if (value > (UINT64_MAX - digit) / base) {
            return false; // past what 64 bits hold
        }
        value = value * base + digit;
    }
    if (value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

int readCommandLine(int argc, char* argv[], Settings& result, FILE* out, FILE* err,
                    UsageLayout usageLayout) {
    return readCommandLineOf(homeSystem, argc, argv, result, out, err, usageLayout);
}

int readCommandLineOf(OptionSystem which, int argc, char* argv[], Settings& result, FILE* out,
                      FILE* err, UsageLayout usageLayout) {
    output = out;
    errors = err;
    readingSystem = which;
    layout = usageLayout;
    makeOptionTable();
    if (asksForHelpWindowsWay(argc, argv)) {
        printUsage(output);
        return printed();
    }
    // xscreensaver's -root, -fps and the rest are --root, --fps: X11 takes both forms.
    if (readingSystem == OptionSystem::X11) {
        takeSingleDashForms(argc, argv);
    }
    bool rateGiven = false; // --fps=N or --delay, which a module's own rate gives way to
    int status = readOptions(argc, argv, result, rateGiven);
    if (status == RunProgram) {
        status = readScreensaverWindow(result);
    }
    if (status == RunProgram) {
        status = checkModuleSettings(result, rateGiven);
    }
    return status;
}
