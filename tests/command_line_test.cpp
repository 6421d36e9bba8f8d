// The command-line reader: for each row of arguments, what readCommandLine returns, the
// settings it fills in and what it writes to standard output and standard error. The rows
// that need the whole program without a display are command_line_test.sh's.
#include "platform/command_line.h"

#include <gtest/gtest.h>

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

std::string usage() {
    return read("--help").out;
}

TEST(CommandLine, HelpPrintsTheUsage) {
    const Outcome o = read("--help");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("Usage: emberlet [OPTION]...\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("      --fullscreen  start with the window filling the screen\n"),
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

} // namespace
