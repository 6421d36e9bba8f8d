// The command-line reader: for each row of arguments, what readCommandLine returns, the
// settings it fills in and what it writes to standard output and standard error, with each
// system's rows of the options. The rows that need the whole program without a display are
// command_line_test.sh's.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/version.h"

namespace {

struct Outcome {
    int status;
    Settings settings;
    std::string out, err;
};

// Runs the reader on `arguments` (split at spaces) as main would get them, with both streams
// captured: with X11's rows unless another system is named.
Outcome read(const std::string& arguments, OptionSystem system = OptionSystem::X11,
             UsageLayout layout = UsageLayout::Columns) {
    std::vector<std::string> words = {"/usr/games/emberlet"};
    size_t at = 0;
    while (at < arguments.size()) {
        const size_t end = std::min(arguments.find(' ', at), arguments.size());
        if (end > at) {
            words.push_back(arguments.substr(at, end - at));
        }
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Outcome o = {};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    o.status = readCommandLineOf(system, int(words.size()), argv.data(), o.settings, stdout, stderr,
                                 layout);
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
}

// Sets XSCREENSAVER_WINDOW; "" stands for unset, which the reader takes the same way. putenv
// is the call both C libraries the tests run on have; glibc keeps the buffer, so it is static.
void setScreensaverWindow(const char* value) {
    static char entry[64];
    std::snprintf(entry, sizeof entry, "XSCREENSAVER_WINDOW=%s", value);
    putenv(entry);
}

std::string usage(OptionSystem system = OptionSystem::X11,
                  UsageLayout layout = UsageLayout::Columns) {
    return read("--help", system, layout).out;
}

const char* nameOf(OptionSystem system) {
    switch (system) {
    case OptionSystem::Windows:
        return "Windows";
    case OptionSystem::Web:
        return "the web";
    case OptionSystem::X11:
        break;
    }
    return "X11";
}

TEST(CommandLine, HelpPrintsTheUsage) {
    const Outcome o = read("--help");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("Usage: emberlet [OPTION]...\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("      --fullscreen    start with the window filling the screen\n"),
              std::string::npos)
        << o.out;
    EXPECT_EQ(o.err, "");
}

// A stream's expectation: exactly the usage, a line and then the usage, exactly a text, or
// nothing.
enum class Shows { Usage, LineThenUsage, Text, Nothing };

struct Row {
    const char* arguments;
    int status;
    Shows out;
    Shows err;
    std::string text; // the line or the text of the stream that has one
};

const std::string Version = std::string("emberlet ") + ProgramVersion + "\n";

const Row rows[] = {
    {"--help", 0, Shows::Usage, Shows::Nothing, ""},
    {"--version", 0, Shows::Text, Shows::Nothing, Version},
    {"--vers", 0, Shows::Text, Shows::Nothing, Version},
    {"--help --bogus", 0, Shows::Usage, Shows::Nothing, ""},
    {"--fullscreen --version", 0, Shows::Text, Shows::Nothing, Version},
    {"--bogus", 2, Shows::Nothing, Shows::LineThenUsage, "emberlet: unrecognized option '--bogus'"},
    {"--bogus --help", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: unrecognized option '--bogus'"},
    {"-f", 2, Shows::Nothing, Shows::LineThenUsage, "emberlet: invalid option -- 'f'"},
    {"--f", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--f' is ambiguous; possibilities: '--fps' '--fullscreen'"},
    {"--f=30", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--f=30' is ambiguous; possibilities: '--fps' '--fullscreen'"},
    {"--=30", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--=30' is ambiguous; possibilities: '--fps' '--no-fps' '--fullscreen' "
     "'--window-id' '--root' '--delay' '--help' '--version'"},
    {"--help=yes", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--help' doesn't allow an argument"},
    {"--fullscreen=no", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--fullscreen' doesn't allow an argument"},
    {"fire", 2, Shows::Nothing, Shows::LineThenUsage, "emberlet: unexpected argument 'fire'"},
    {"-- --help", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: unexpected argument '--help'"},
    {"--fps 60 --version", 0, Shows::Text, Shows::Nothing, Version},
    {"--fps 0", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --fps takes frames a second from 1 to 1000, not '0'"},
    {"--fps=1001", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --fps takes frames a second from 1 to 1000, not '1001'"},
    {"--fps=60x", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --fps takes frames a second from 1 to 1000, not '60x'"},
    {"--fps=-60", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --fps takes frames a second from 1 to 1000, not '-60'"},
    {"--fps=99999999999999999999", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --fps takes frames a second from 1 to 1000, not '99999999999999999999'"},
    {"--window-id", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--window-id' requires an argument"},
    {"--window-id 0", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --window-id takes an X window id, not '0'"},
    {"--window-id=0x20000000", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --window-id takes an X window id, not '0x20000000'"},
    {"--window-id=window", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: --window-id takes an X window id, not 'window'"},
    {"--root=yes", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--root' doesn't allow an argument"},
};

void expectStream(const std::string& got, Shows shows, const std::string& text,
                  const std::string& what) {
    switch (shows) {
    case Shows::Usage:
        EXPECT_EQ(got, usage()) << what << ": exactly the usage";
        break;
    case Shows::LineThenUsage:
        EXPECT_EQ(got, text + "\n" + usage()) << what << ": one line, then the usage";
        break;
    case Shows::Text:
        EXPECT_EQ(got, text) << what;
        break;
    case Shows::Nothing:
        EXPECT_EQ(got, "") << what << ": nothing";
        break;
    }
}

TEST(CommandLine, EachRowEndsWithItsStatusAndItsText) {
    for (const Row& row : rows) {
        const std::string what = std::string("emberlet ") + row.arguments;
        const Outcome o = read(row.arguments);
        EXPECT_EQ(o.status, row.status) << what;
        expectStream(o.out, row.out, row.text, what + ", standard output");
        expectStream(o.err, row.err, row.text, what + ", standard error");
    }
}

// What is left runs the program, with the settings the options asked for.
TEST(CommandLine, RunsWithTheSettingsTheOptionsAskFor) {
    const struct {
        const char* arguments;
        bool fullscreen;
    } runs[] = {{"", false},
                {"--fullscreen", true},
                {"--full", true},
                {"--", false},
                {"--fullscreen --", true}};
    for (const auto& run : runs) {
        const Outcome o = read(run.arguments);
        EXPECT_EQ(o.status, RunProgram) << "emberlet " << run.arguments;
        EXPECT_EQ(o.settings.fullscreen, run.fullscreen) << "emberlet " << run.arguments;
        EXPECT_EQ(o.out + o.err, "") << "emberlet " << run.arguments << " says nothing";
    }
}

// The frame rate and the screen saver's module: the options, and the window a screen saver
// names in XSCREENSAVER_WINDOW (--window-id comes first; a module draws 30 frames a second
// unless --fps says otherwise).
TEST(CommandLine, FrameRateAndTheScreenSaversWindow) {
    const struct {
        const char* environment; // XSCREENSAVER_WINDOW, or null for none
        const char* arguments;
        int status;
        int frameRate;
        bool screensaver;
        uintptr_t targetWindow;
    } runs[] = {
        {nullptr, "--fps 1", RunProgram, 1, false, 0},
        {nullptr, "--fps=1000", RunProgram, 1000, false, 0},
        {nullptr, "--root", RunProgram, 30, true, 0},
        {nullptr, "--root --fps 5", RunProgram, 5, true, 0},
        {nullptr, "--window-id 0x1fffffff", RunProgram, 30, true, 0x1fffffff},
        {nullptr, "--window-id=4194310", RunProgram, 30, true, 4194310},
        {"0x400006", "", RunProgram, 30, true, 0x400006},
        {"0x400006", "--root", RunProgram, 30, true, 0x400006},
        {"0x400006", "--window-id 7", RunProgram, 30, true, 7},
        {"", "", RunProgram, 0, false, 0}, // set but empty: no window
        {"screen", "--root", 1, 30, true, 0},
        {"screen", "--window-id 7", RunProgram, 30, true, 7},
    };
    for (const auto& run : runs) {
        const std::string what = std::string("XSCREENSAVER_WINDOW=") +
                                 (run.environment ? run.environment : "(unset)") + " emberlet " +
                                 run.arguments;
        setScreensaverWindow(run.environment ? run.environment : "");
        const Outcome o = read(run.arguments);
        setScreensaverWindow("");
        EXPECT_EQ(o.status, run.status) << what;
        EXPECT_EQ(o.settings.screensaver, run.screensaver) << what;
        EXPECT_EQ(o.settings.targetWindow, run.targetWindow) << what;
        if (o.status == RunProgram) {
            EXPECT_EQ(o.settings.frameRate, run.frameRate) << what;
            EXPECT_EQ(o.out + o.err, "") << what << " says nothing";
        } else {
            EXPECT_EQ(o.err, "emberlet: XSCREENSAVER_WINDOW is not an X window id: 'screen'\n")
                << what;
        }
    }
}

// Each system takes only its own options: X11's screen-saver options are wrong options on
// Windows and on the web, and /? is Windows' alone. The window a screen saver names in
// XSCREENSAVER_WINDOW is X11's too.
TEST(CommandLine, EachSystemTakesItsOwnOptions) {
    const struct {
        OptionSystem system;
        const char* environment; // XSCREENSAVER_WINDOW, or "" for unset
        const char* arguments;
        int status;
        const char* line; // the line before the usage on standard error; "" for none
    } runs[] = {
        {OptionSystem::Windows, "", "--root", 2, "emberlet: unrecognized option '--root'"},
        {OptionSystem::Windows, "", "--window-id 7", 2,
         "emberlet: unrecognized option '--window-id'"},
        {OptionSystem::Windows, "", "--window-id=0x400006", 2,
         "emberlet: unrecognized option '--window-id=0x400006'"},
        {OptionSystem::Windows, "0x400006", "", 2,
         "emberlet: XSCREENSAVER_WINDOW names an X window, which this program cannot draw into "
         "on Windows"},
        {OptionSystem::Windows, "", "/?", 0, ""},
        {OptionSystem::Windows, "", "--fullscreen /? --bogus", 0, ""},
        {OptionSystem::Windows, "", "-- /?", 2, "emberlet: unexpected argument '/?'"},
        {OptionSystem::Windows, "", "--fps 30 --fullscreen", RunProgram, ""},
        {OptionSystem::Windows, "", "--fps", 2, "emberlet: option '--fps' requires an argument"},
        {OptionSystem::Windows, "", "-root", 2, "emberlet: invalid option -- 'r'"},
        {OptionSystem::Windows, "", "--delay 20000", 2, "emberlet: unrecognized option '--delay'"},
        {OptionSystem::Windows, "", "--f", 2,
         "emberlet: option '--f' is ambiguous; possibilities: '--fps' '--fullscreen'"},
        {OptionSystem::Windows, "", "--w", 2, "emberlet: unrecognized option '--w'"},
        {OptionSystem::Web, "", "--root", 2, "emberlet: unrecognized option '--root'"},
        {OptionSystem::Web, "", "--window-id 7", 2, "emberlet: unrecognized option '--window-id'"},
        {OptionSystem::Web, "", "/?", 2, "emberlet: unexpected argument '/?'"},
        {OptionSystem::Web, "", "--fps", 2, "emberlet: option '--fps' requires an argument"},
        {OptionSystem::Web, "", "--no-fps", 2, "emberlet: unrecognized option '--no-fps'"},
        {OptionSystem::Web, "0x400006", "--fps 30 --fullscreen", RunProgram, ""},
        {OptionSystem::X11, "", "/?", 2, "emberlet: unexpected argument '/?'"},
        {OptionSystem::X11, "", "--fullscreen --fps 5", RunProgram, ""},
    };
    for (const auto& run : runs) {
        const std::string what = std::string(nameOf(run.system)) +
                                 ": XSCREENSAVER_WINDOW=" + run.environment + " emberlet " +
                                 run.arguments;
        setScreensaverWindow(run.environment);
        const Outcome o = read(run.arguments, run.system);
        setScreensaverWindow("");
        EXPECT_EQ(o.status, run.status) << what;
        if (run.status == 2) {
            EXPECT_EQ(o.err, std::string(run.line) + "\n" + usage(run.system)) << what;
            EXPECT_EQ(o.out, "") << what;
        } else if (run.status == 0) {
            EXPECT_EQ(o.out, usage(run.system)) << what << ": the usage";
            EXPECT_EQ(o.err, "") << what;
        } else {
            EXPECT_EQ(o.out + o.err, "") << what << " says nothing";
            EXPECT_FALSE(o.settings.screensaver) << what << " is no screen saver's module";
        }
    }
}

// Each system's usage names its own options and nothing of another system's: no X11 word on
// Windows or the web, /? on Windows alone.
TEST(CommandLine, EachSystemsUsageSpeaksOfItsOwn) {
    const char* x11Words[] = {"X window", "root",   "XSCREENSAVER_WINDOW", "SIGTERM",
                              "display",  "module", "--window-id"};
    const struct {
        OptionSystem system;
        bool x11;
        bool helpWord;
    } systems[] = {{OptionSystem::X11, true, false},
                   {OptionSystem::Windows, false, true},
                   {OptionSystem::Web, false, false}};
    for (const auto& one : systems) {
        for (UsageLayout layout : {UsageLayout::Columns, UsageLayout::Box}) {
            const std::string text = usage(one.system, layout);
            const std::string what = std::string(nameOf(one.system)) +
                                     (layout == UsageLayout::Box ? ", box" : ", columns");
            for (const char* word : x11Words) {
                EXPECT_EQ(text.find(word) != std::string::npos, one.x11)
                    << what << ": \"" << word << "\" in\n"
                    << text;
            }
            EXPECT_EQ(text.find("/?") != std::string::npos, one.helpWord) << what << ":\n" << text;
            for (const char* option : {"--fps=N", "--fullscreen", "--help", "--version"}) {
                EXPECT_NE(text.find(option), std::string::npos) << what << ": " << option;
            }
        }
    }
}

// In columns every option's meaning starts in the same column, the second line of a meaning
// too: /? stands where a short option would, and its meaning with the others'.
TEST(CommandLine, TheUsageInColumnsLinesUpTheMeanings) {
    for (OptionSystem system : {OptionSystem::X11, OptionSystem::Windows, OptionSystem::Web}) {
        const std::string text = usage(system);
        const size_t start = text.find("Options:\n") + 9;
        const std::string options = text.substr(start, text.find("\n\n", start) - start);
        size_t at = 0;
        int lines = 0;
        while (at <= options.size()) {
            size_t end = options.find('\n', at);
            end = end == std::string::npos ? options.size() : end;
            const std::string line = options.substr(at, end - at);
            at = end + 1;
            ++lines;
            EXPECT_TRUE(line.size() > 22 && line[21] == ' ' && line[22] != ' ')
                << nameOf(system) << ": the meaning is not at column 22 in \"" << line << "\"";
        }
        EXPECT_GE(lines, 4) << nameOf(system) << ":\n" << text;
    }
}

// In a box the usage has no columns, which a proportional font would break: one option a line
// with its meaning after it, and no line that starts with blanks or aligns with blanks.
TEST(CommandLine, TheUsageInABoxHasOneOptionALine) {
    const std::string expected =
        "Usage: emberlet [OPTION]...\n"
        "A small real-time camp fire: three logs and up to 1024 flames in one window.\n"
        "A help box lists the keys first; OK lights the fire, Cancel ends the program.\n"
        "\n"
        "Options:\n"
        "--fps=N: draw at most N frames a second (1 to 1000)\n"
        "--fullscreen: start with the window filling the screen\n"
        "--help: print this help and exit\n"
        "/?: print this help and exit, as --help\n"
        "--version: print the version and exit\n"
        "\n"
        "Keys:\n"
        "SPACE: turn the camera round the fire, or stop it\n"
        "ENTER: stop or resume the fire's animation\n"
        "ESC: put water on the fire; the program closes once the last flame has died\n"
        "F11: switch between fullscreen and the window\n"
        "\n"
        "Exit status:\n"
        "0: the window was closed, the fire went out, or Cancel was chosen\n"
        "1: the start failed\n"
        "2: the command line was wrong\n";
    EXPECT_EQ(usage(OptionSystem::Windows, UsageLayout::Box), expected);
    // A mistake shows its line and the same text.
    const Outcome o = read("--root", OptionSystem::Windows, UsageLayout::Box);
    EXPECT_EQ(o.err, "emberlet: unrecognized option '--root'\n" + expected);
    // X11's option with a second line keeps it on its one line in a box.
    EXPECT_NE(usage(OptionSystem::X11, UsageLayout::Box)
                  .find("\n--root: draw into the root window, as a screen saver's module "
                        "(XSCREENSAVER_WINDOW if set; Wayland: the background)\n"),
              std::string::npos);
}

// Numbers are decimal, a leading zero included; window ids are also hexadecimal after 0x (or 0X),
// as xscreensaver writes them; --fps is decimal only. Anything else, and a value past 64 bits,
// is no number.
TEST(CommandLine, NumbersAreDecimalOrHexadecimalAfter0x) {
    const uint64_t Any = UINT64_MAX;
    const struct {
        const char* text;
        uint64_t high;
        bool hexadecimal;
        bool taken;
        uint64_t value;
    } numbers[] = {
        {"010", Any, true, true, 10},
        {"08", Any, true, true, 8},
        {"0000", Any, false, true, 0},
        {"0x10", Any, true, true, 16},
        {"0X1f", Any, true, true, 31},
        {"0x0010", Any, true, true, 16},
        {"0x10", Any, false, false, 0},
        {"1f", Any, true, false, 0},
        {"0x", Any, true, false, 0},
        {"00x10", Any, true, false, 0},
        {"", Any, true, false, 0},
        {"+5", Any, true, false, 0},
        {"-5", Any, true, false, 0},
        {" 5", Any, true, false, 0},
        {"5 ", Any, true, false, 0},
        {"18446744073709551615", Any, false, true, UINT64_MAX},
        {"18446744073709551616", Any, false, false, 0},
        {"18446744073709551617", Any, false, false, 0},
        {"0xffffffffffffffff", Any, true, true, UINT64_MAX},
        {"0x10000000000000000", Any, true, false, 0},
        {"4294967295", 0xFFFFFFFF, false, true, 0xFFFFFFFF},
        {"4294967296", 0xFFFFFFFF, false, false, 0},
    };
    for (const auto& n : numbers) {
        uint64_t value = 0;
        EXPECT_EQ(readWholeNumber(n.text, 0, n.high, n.hexadecimal, value), n.taken)
            << "'" << n.text << "'" << (n.hexadecimal ? " with 0x" : " decimal only");
        EXPECT_EQ(value, n.value) << "'" << n.text << "'";
    }

    // Each number of the command line: the frame rate and the two window ids.
    const struct {
        const char* environment; // XSCREENSAVER_WINDOW, or "" for unset
        const char* arguments;
        int status;
        int frameRate;
        uintptr_t targetWindow;
    } runs[] = {
        {"", "--fps 060", RunProgram, 60, 0},
        {"", "--fps 010", RunProgram, 10, 0},
        {"", "--fps 08", RunProgram, 8, 0},
        {"", "--fps 0001000", RunProgram, 1000, 0},
        {"", "--fps 0x3E8", 2, 0, 0},
        {"", "--fps 0x1e", 2, 0, 0},
        {"", "--window-id 010", RunProgram, 30, 10},
        {"", "--window-id 0x010", RunProgram, 30, 16},
        {"", "--window-id 0X1FFFFFFF", RunProgram, 30, 0x1FFFFFFF},
        {"", "--window-id 0536870911", RunProgram, 30, 0x1FFFFFFF},
        {"", "--window-id 08", RunProgram, 30, 8},
        {"", "--window-id 0x20000000", 2, 0, 0},
        {"010", "", RunProgram, 30, 10},
        {"0x010", "--root", RunProgram, 30, 16},
        {"0X400006", "", RunProgram, 30, 0x400006},
        {"0x", "", 1, 0, 0},
        {"4194310x", "", 1, 0, 0},
    };
    for (const auto& run : runs) {
        const std::string what =
            std::string("XSCREENSAVER_WINDOW=") + run.environment + " emberlet " + run.arguments;
        setScreensaverWindow(run.environment);
        const Outcome o = read(run.arguments);
        setScreensaverWindow("");
        EXPECT_EQ(o.status, run.status) << what << "\n" << o.err;
        if (run.status == RunProgram) {
            EXPECT_EQ(o.settings.frameRate, run.frameRate) << what;
            EXPECT_EQ(o.settings.targetWindow, run.targetWindow) << what;
        }
    }
}

// xscreensaver's own switches on X11, in both its single-dash and its double-dash form: --fps
// alone shows the rate and with a value caps it, --delay caps it in microseconds a frame;
// where two settle the same thing the last counts, --window-id comes before
// XSCREENSAVER_WINDOW and that before the root window, and --fullscreen with a module is
// refused.
TEST(CommandLine, TheScreenSaversSwitchesAndWhichComesFirst) {
    const struct {
        const char* environment; // XSCREENSAVER_WINDOW, or "" for unset
        const char* arguments;
        int status;
        int frameRate;
        bool shown;
        bool screensaver;
        uintptr_t targetWindow;
        const char* line; // for status 2, the line before the usage
    } runs[] = {
        {"", "--root --fps", RunProgram, 30, true, true, 0, ""},
        {"", "-root -fps", RunProgram, 30, true, true, 0, ""},
        {"", "--fps", RunProgram, 0, true, false, 0, ""},
        {"", "--fps --root", RunProgram, 30, true, true, 0, ""},
        {"", "--fps 20 --fps", RunProgram, 20, true, false, 0, ""},
        {"", "--fps --fps=20", RunProgram, 20, true, false, 0, ""},
        {"", "-fps 20", RunProgram, 20, false, false, 0, ""},
        {"", "-fps -no-fps", RunProgram, 0, false, false, 0, ""},
        {"", "--no-fps --fps", RunProgram, 0, true, false, 0, ""},
        {"", "--fps -- 20", 2, 0, false, false, 0, "emberlet: unexpected argument '20'"},
        {"", "--fps fire", 2, 0, false, false, 0,
         "emberlet: --fps takes frames a second from 1 to 1000, not 'fire'"},
        {"", "fire --fps 30", 2, 0, false, false, 0, "emberlet: unexpected argument 'fire'"},
        {"", "--fps 30 fire", 2, 0, false, false, 0, "emberlet: unexpected argument 'fire'"},
        {"", "--root --delay 20000", RunProgram, 50, false, true, 0, ""},
        {"", "-root -delay 30000", RunProgram, 33, false, true, 0, ""},
        {"", "--root --delay 0", RunProgram, 0, false, true, 0, ""},
        {"", "--delay 1", RunProgram, 1000, false, false, 0, ""},
        {"", "--delay 1000000", RunProgram, 1, false, false, 0, ""},
        {"", "--delay 15000", RunProgram, 67, false, false, 0, ""}, // 66.7 a second, to the nearest
        {"", "--delay 010000", RunProgram, 100, false, false, 0, ""},
        {"", "--fps 10 --delay 20000", RunProgram, 50, false, false, 0, ""},
        {"", "--delay 20000 --fps 10", RunProgram, 10, false, false, 0, ""},
        {"", "--delay 1000001", 2, 0, false, false, 0,
         "emberlet: --delay takes microseconds from 0 to 1000000, not '1000001'"},
        {"", "--delay 0x10", 2, 0, false, false, 0,
         "emberlet: --delay takes microseconds from 0 to 1000000, not '0x10'"},
        {"", "--delay", 2, 0, false, false, 0, "emberlet: option '--delay' requires an argument"},
        // xscreensaver's settings preview adds --window-id to the command that has --root.
        {"", "--root --window-id 0x400006", RunProgram, 30, false, true, 0x400006, ""},
        {"", "-window-id 0x400006 -root -fps", RunProgram, 30, true, true, 0x400006, ""},
        {"0x400007", "--root --window-id 0x400006", RunProgram, 30, false, true, 0x400006, ""},
        {"0x400007", "--root", RunProgram, 30, false, true, 0x400007, ""},
        {"", "-fullscreen", RunProgram, 0, false, false, 0, ""},
        {"", "--fullscreen --root", 2, 0, false, false, 0,
         "emberlet: --fullscreen does not go with --root: a screen saver's module fills the "
         "window it is given"},
        {"", "--window-id 7 --fullscreen", 2, 0, false, false, 0,
         "emberlet: --fullscreen does not go with --window-id: a screen saver's module fills "
         "the window it is given"},
        {"0x400006", "--fullscreen", 2, 0, false, false, 0,
         "emberlet: --fullscreen does not go with XSCREENSAVER_WINDOW: a screen saver's module "
         "fills the window it is given"},
        {"", "-f", 2, 0, false, false, 0, "emberlet: invalid option -- 'f'"},
        {"", "-rootx", 2, 0, false, false, 0, "emberlet: invalid option -- 'r'"},
    };
    for (const auto& run : runs) {
        const std::string what =
            std::string("XSCREENSAVER_WINDOW=") + run.environment + " emberlet " + run.arguments;
        setScreensaverWindow(run.environment);
        const Outcome o = read(run.arguments);
        setScreensaverWindow("");
        EXPECT_EQ(o.status, run.status) << what << "\n" << o.err;
        if (run.status == RunProgram) {
            EXPECT_EQ(o.settings.frameRate, run.frameRate) << what;
            EXPECT_EQ(o.settings.showFrameRate, run.shown) << what;
            EXPECT_EQ(o.settings.screensaver, run.screensaver) << what;
            EXPECT_EQ(o.settings.targetWindow, run.targetWindow) << what;
            EXPECT_EQ(o.out + o.err, "") << what << " says nothing";
        } else {
            EXPECT_EQ(o.err, std::string(run.line) + "\n" + usage()) << what;
        }
    }
}

// The program reads its own system's rows.
TEST(CommandLine, TheProgramReadsItsHomesRows) {
    std::string word0 = "emberlet", word1 = "--help";
    char* argv[] = {word0.data(), word1.data(), nullptr};
    Settings got;
    const std::string expected = usage(homeSystem);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(readCommandLine(2, argv, got), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
}

} // namespace
