// Message boxes: a preset answer for tests, and zenity's box away from X11, which answers
// only when it was shown.
#include <sys/stat.h>
#include <unistd.h>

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
// that could not, could not run, or was killed gives 0 and says why.
TEST_F(PlatformTest, ZenityBoxAnswersOnlyWhenItWasShown) {
    struct Case {
        const char* what;
        const char* zenity; // script put first on PATH as `zenity`; null: the installed one
        UINT flags;
        int expected;
        const char* failure; // part of messageBoxFailure() when 0 is expected
    } cases[] = {
        {"the installed zenity with no display", nullptr, MB_ICONERROR, 0,
         "zenity showed no box (exit status 1)"},
        {"no zenity on PATH", "", MB_OKCANCEL, 0, "cannot run zenity: No such file"},
        {"zenity killed", "kill -9 $$", MB_OKCANCEL, 0, "zenity was ended by signal 9"},
        {"Cancel pressed", "echo Cancel; exit $ZENITY_EXTRA", MB_OKCANCEL, IDCANCEL, ""},
        {"closed, OK and Cancel", "exit $ZENITY_ESC", MB_OKCANCEL, IDCANCEL, ""},
        {"closed, OK alone", "exit $ZENITY_ESC", MB_ICONERROR, IDOK, ""},
    };
    std::string saved[3];
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "PATH"};
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
    }
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    char folder[] = "/tmp/emberlet-zenity-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string script = std::string(folder) + "/zenity";
    for (const Case& c : cases) {
        std::remove(script.c_str());
        if (c.zenity && c.zenity[0]) {
            std::FILE* file = std::fopen(script.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fprintf(file, "#!/bin/sh\n%s\n", c.zenity);
            std::fclose(file);
            chmod(script.c_str(), 0755);
        }
        setenv("PATH", c.zenity ? folder : saved[2].c_str(), 1);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.flags), c.expected) << c.what;
        EXPECT_NE(std::strstr(messageBoxFailure(), c.failure), nullptr)
            << c.what << ": the reason given was \"" << messageBoxFailure() << "\"";
        if (c.expected != 0) {
            EXPECT_STREQ(messageBoxFailure(), "") << c.what << ": an answer is no failure";
        }
    }
    std::remove(script.c_str());
    rmdir(folder);
    for (int i = 0; i < 3; ++i) {
        if (!saved[i].empty()) {
            setenv(names[i], saved[i].c_str(), 1);
        }
    }
}

} // namespace
