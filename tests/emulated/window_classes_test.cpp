// The window classes as RegisterClassA documents them: a procedure and a name of at most 256
// characters, names compared without case, atoms of registered classes, a full table refusing.
#include "platform/emulated/window_classes.h"

#include "platform/emulated/window.h"

#include <string>

#include "test_home.h"

namespace {

// Checks the table of window classes and the start of a window from a class. classNamed wraps this
// procedure, of which only the address matters, in a WNDCLASSA; RegisterClassA enters it in the
// table, findWindowClass looks it up by name, and startWindow copies its settings into an
// EmulatedWindow. The table outlives a single call, so the fixture's SetUp empties it before each
// test.
LRESULT procedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Keeps the caller's pointer as the name, so the string must live as long as the returned class is
// used. Fields not set here stay zero.
WNDCLASSA classNamed(const char* name, UINT style = 0) {
    WNDCLASSA windowClass = {};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    return windowClass;
}

TEST_F(EmulatedTest, ClassesRegisterAsWin32Says) {
    // 256 and 257 lie on either side of the length limit. Both strings are named variables because
    // the rows below hold pointers into them.
    const std::string longest(256, 'x');
    const std::string tooLong(257, 'x');
    WNDCLASSA noProcedure = classNamed("NoProcedure");
    noProcedure.lpfnWndProc = nullptr;
    const struct {
        const char* what;
        WNDCLASSA windowClass;
        bool registers;
    } cases[] = {
        {"a class", classNamed("Fire", CS_OWNDC | CS_HREDRAW), true},
        {"its name again, in other case", classNamed("FIRE"), false},
        {"no procedure", noProcedure, false},
        {"no name", classNamed(nullptr), false},
        {"a name of 256 characters", classNamed(longest.c_str()), true},
        {"a name of 257", classNamed(tooLong.c_str()), false},
    };
    // The rows depend on their order: "FIRE" is refused only because "Fire" was registered one row
    // earlier.
    for (const auto& c : cases) {
        const ATOM atom = RegisterClassA(&c.windowClass);
        EXPECT_EQ(atom != 0, c.registers) << c.what;
        if (c.registers) {
            EXPECT_GE(atom, 0xC000) << c.what << ": a registered class's atom";
        }
    }
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    // Spelled unlike either registration. The name read back below is "Fire", so the refused
    // "FIRE" did not replace the first entry.
    const WNDCLASSA* found = findWindowClass("fIrE");
    ASSERT_NE(found, nullptr) << "found in any case";
    EXPECT_EQ(found->lpfnWndProc, procedure);
    EXPECT_EQ(found->style, CS_OWNDC | CS_HREDRAW);
    EXPECT_STREQ(found->lpszClassName, "Fire") << "a copy of the name, as registered";
    EXPECT_EQ(findWindowClass("Smoke"), nullptr);
    EXPECT_EQ(findWindowClass(nullptr), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST_F(EmulatedTest, AFullClassTableRefusesAndAResetEmptiesIt) {
    // Sixteen is meant to be more than the table holds: the loop should stop at the first refusal,
    // and a count that reaches 16 fails the check below.
    std::string names[16];
    int registered = 0;
    for (std::string& name : names) {
        name = "Class" + std::to_string(registered);
        const WNDCLASSA windowClass = classNamed(name.c_str());
        if (RegisterClassA(&windowClass) == 0) {
            break;
        }
        ++registered;
    }
    EXPECT_GT(registered, 1);
    EXPECT_LT(registered, 16) << "the table has a fixed size";
    ASSERT_NE(findWindowClass("Class0"), nullptr) << "a full table keeps what it holds";
    resetWindowClasses();
    EXPECT_EQ(findWindowClass("Class0"), nullptr);
    // The same name as an earlier entry, so this succeeds only if the reset freed the name as well
    // as the room.
    const WNDCLASSA again = classNamed("Class0");
    EXPECT_NE(RegisterClassA(&again), 0) << "room again after a reset";
}

// A window made of a class takes its procedure and style, its own device context, and its title
// cut to what it holds.
TEST_F(EmulatedTest, AWindowStartsWithItsClassAndTitle) {
    // Handed straight to startWindow without being registered, so this test doesn't touch the
    // table.
    const WNDCLASSA windowClass = classNamed("Fire", CS_OWNDC);
    EmulatedWindow started = {};
    const std::string longTitle(300, 't');
    auto* handle = reinterpret_cast<PlatformWindow*>(&started);
    startWindow(started, handle, windowClass, longTitle.c_str());
    EXPECT_TRUE(started.used);
    EXPECT_EQ(started.procedure, procedure);
    EXPECT_EQ(started.classStyle, UINT(CS_OWNDC));
    EXPECT_EQ(started.dc.window, handle);
    // One byte of the buffer is kept for the terminator: a buffer of N bytes, with N up to 300,
    // holds the first N - 1 of the 300 letters.
    EXPECT_EQ(std::string(started.title), longTitle.substr(0, sizeof started.title - 1));
    EXPECT_FALSE(started.visible || started.needsPaint || started.sizeReported);
    // A null title empties the old one, and the shorter title set next must show no rest of the
    // long one.
    setTitle(started, nullptr);
    EXPECT_STREQ(started.title, "");
    setTitle(started, "Emberlet - 60 fps");
    EXPECT_STREQ(started.title, "Emberlet - 60 fps");
}

} // namespace
