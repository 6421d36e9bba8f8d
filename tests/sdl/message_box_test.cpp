// Message boxes: a preset answer for tests, and zenity's box away from X11, which answers
// only when it was shown.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/additions.h"
#include "platform_fixture.h"

namespace {

TEST_F(PlatformTest, MessageBoxAnswersAsSet) {
    platformSetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_STREQ(platformLastMessageBoxText(), "text");
    EXPECT_STREQ(platformLastMessageBoxCaption(), "caption");
}

// Away from X11 the box is zenity's. Only a zenity that showed its dialog gives an answer; one
// that could not, could not run, or was killed gives 0 and says why. Each box is shown with no
// display named, and with a script of its own first on PATH as `zenity` (or the installed one).
class ZenityBoxTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_NE(mkdtemp(folder), nullptr);
        script = std::string(folder) + "/zenity";
    }
    void TearDown() override {
        std::remove(script.c_str());
        rmdir(folder);
        for (int i = 0; i < 3; ++i) {
            if (!saved[i].empty()) {
                setenv(names[i], saved[i].c_str(), 1);
            }
        }
        PlatformTest::TearDown();
    }

    // The answer of a box shown with `zenity` as the script's body ("": no zenity on PATH at
    // all; null: the installed zenity).
    int answerWith(const char* zenity, UINT flags) {
        std::remove(script.c_str());
        if (zenity && zenity[0]) {
            std::FILE* file = std::fopen(script.c_str(), "w");
            if (file == nullptr) {
                ADD_FAILURE() << "cannot write " << script;
                return -1;
            }
            std::fprintf(file, "#!/bin/sh\n%s\n", zenity);
            std::fclose(file);
            chmod(script.c_str(), 0755);
        }
        setenv("PATH", zenity ? folder : saved[2].c_str(), 1);
        return MessageBoxA(nullptr, "text", "caption", flags);
    }

    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "PATH"};
    std::string saved[3];
    char folder[28] = "/tmp/emberlet-zenity-XXXXXX";
    std::string script;
};

TEST_F(ZenityBoxTest, AnswersOnlyWhenItWasShown) {
    struct Case {
        const char* what;
        const char* zenity;
        UINT flags;
        int expected;
        const char* failure; // part of messageBoxFailure() when 0 is expected
    } cases[] = {
        {"the installed zenity with no display", nullptr, MB_ICONERROR, 0,
         "zenity showed no box (exit status 1)"},
        {"zenity killed", "kill -9 $$", MB_OKCANCEL, 0, "zenity was ended by signal 9"},
        {"Cancel pressed", "echo Cancel; exit $ZENITY_EXTRA", MB_OKCANCEL, IDCANCEL, ""},
        {"closed, OK and Cancel", "exit $ZENITY_ESC", MB_OKCANCEL, IDCANCEL, ""},
        {"closed, OK alone", "exit $ZENITY_ESC", MB_ICONERROR, IDOK, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerWith(c.zenity, c.flags), c.expected) << c.what;
        EXPECT_NE(std::strstr(messageBoxFailure(), c.failure), nullptr)
            << c.what << ": the reason given was \"" << messageBoxFailure() << "\"";
        if (c.expected != 0) {
            EXPECT_STREQ(messageBoxFailure(), "") << c.what << ": an answer is no failure";
        }
    }
}

// Whether posix_spawn reports here that a program cannot be run. Under qemu-user it does not:
// the emulator runs the C library's vfork as a fork, so the failed exec stays in the child,
// which exits with status 127.
bool spawnReportsAMissingProgram() {
    char path[] = "/nonexistent/emberlet-no-such-program";
    char* args[] = {path, nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, path, nullptr, nullptr, args, environ);
    if (spawned == 0) {
        waitpid(child, nullptr, 0);
    }
    return spawned == ENOENT;
}

TEST_F(ZenityBoxTest, SaysWhenThereIsNoZenity) {
    if (!spawnReportsAMissingProgram()) {
        GTEST_SKIP() << "posix_spawn cannot report a missing program here (under qemu-user the "
                        "child exits with status 127 instead)";
    }
    EXPECT_EQ(answerWith("", MB_OKCANCEL), 0);
    EXPECT_NE(std::strstr(messageBoxFailure(), "cannot run zenity: No such file"), nullptr)
        << "the reason given was \"" << messageBoxFailure() << "\"";
}

} // namespace
