// The command-line reader: for each row of arguments, what readCommandLine returns, the
// settings it fills in and what it writes to standard output and standard error. The rows
// that need the whole program without a display are command_line_test.sh's.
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
// captured.
Outcome read(const std::string& arguments) {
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
    o.status = readCommandLine(int(words.size()), argv.data(), o.settings);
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

std::string usage() {
    return read("--help").out;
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
    {"--help=yes", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--help' doesn't allow an argument"},
    {"--fullscreen=no", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--fullscreen' doesn't allow an argument"},
    {"fire", 2, Shows::Nothing, Shows::LineThenUsage, "emberlet: unexpected argument 'fire'"},
    {"-- --help", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: unexpected argument '--help'"},
    {"--fps 60 --version", 0, Shows::Text, Shows::Nothing, Version},
    {"--fps", 2, Shows::Nothing, Shows::LineThenUsage,
     "emberlet: option '--fps' requires an argument"},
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
        {nullptr, "--fps 0x3c", RunProgram, 60, false, 0},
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

} // namespace
