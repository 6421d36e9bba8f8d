// The emulated Win32's queue as Win32 documents it: PeekMessageA's window filter, thread
// messages, the quit after the posted messages and the paint last, a destroyed window's
// messages gone and the thread's kept, a full queue refusing.
#include "test_home.h"

namespace {

// Drives the emulated queue through the Win32 calls and compares the outcome as text. Messages go
// in through PostMessageA and PostQuitMessage and come out through takeAll, PeekMessageA or
// GetMessageA, or pass through DispatchMessageA to the recording procedure and so into
// `delivered`. The queue, the two windows and that record are shared state which the fixture's
// SetUp resets, so a test that runs several cases has to call it again between them.
HWND threadOnly() {
    return reinterpret_cast<HWND>(intptr_t(-1));
}

// Posts "a 1" to window 0, "b 2" to window 1 and "_ 3" to the thread, as user messages; the
// quit with 9; and window 1 needs paint.
void postMixed() {
    // 0x0400 is 1024, for which describe has no name, so these read back as "WM_1024". A failed
    // ASSERT here leaves only this helper, and the calling test runs on.
    ASSERT_EQ(PostMessageA(window(0), 0x0400, 1, 0), 1);
    ASSERT_EQ(PostMessageA(window(1), 0x0400, 2, 0), 1);
    ASSERT_EQ(PostMessageA(nullptr, 0x0400, 3, 0), 1) << "null posts a thread message";
    PostQuitMessage(9);
    testWindows[1].needsPaint = true;
}

TEST_F(EmulatedTest, PeekTakesWhatItsWindowFilterNames) {
    struct Case {
        const char* what;
        HWND filter;
        const char* taken; // in order; the paint, when it comes, last
        const char* left;  // what a peek for everything then takes (the paint, unvalidated)
    };
    const Case cases[] = {
        {"null: every window's and the thread's, the quit, then paint", nullptr,
         "a WM_1024 1, b WM_1024 2, _ WM_1024 3, _ WM_QUIT 9, b WM_PAINT 0", "b WM_PAINT 0"},
        {"a window: its own, and no quit", window(1), "b WM_1024 2, b WM_PAINT 0",
         "a WM_1024 1, _ WM_1024 3, _ WM_QUIT 9, b WM_PAINT 0"},
        {"a window with nothing to paint", window(0), "a WM_1024 1",
         "b WM_1024 2, _ WM_1024 3, _ WM_QUIT 9, b WM_PAINT 0"},
        {"-1: the thread's alone, the quit among them, no paint", threadOnly(),
         "_ WM_1024 3, _ WM_QUIT 9", "a WM_1024 1, b WM_1024 2, b WM_PAINT 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves its paint flag set, and the mix must be posted anew, so each row
        // starts from a reset home.
        SetUp();
        postMixed();
        // For window(1) this takes "b 2" and then the paint, where takeAll stops. The unfiltered
        // call after it shows that the skipped messages kept their order, and the paint comes
        // again because nothing cleared needsPaint.
        EXPECT_EQ(takeAll(c.filter), c.taken);
        EXPECT_EQ(takeAll(), c.left);
    }
}

TEST_F(EmulatedTest, PeekWithoutRemovingLeavesTheMessageAndTheQuit) {
    PostQuitMessage(4);
    MSG message = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE), 1);
        EXPECT_EQ(describe(message), "_ WM_QUIT 4") << "peek " << i;
    }
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0) << "GetMessageA gives 0 for the quit";
    EXPECT_EQ(message.wParam, WPARAM(4));
    EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0) << "the quit comes once";
    // The quit is gone and no system event was handed in, so the test home's WaitMessage gives 0;
    // the expected answer is an error, not an endless wait.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1) << "nothing left that could arrive";
}

TEST_F(EmulatedTest, PaintComesOnDemandUntilTheWindowIsValidated) {
    testWindows[0].needsPaint = true;
    testWindows[0].visible = false;
    EXPECT_EQ(takeAll(), "") << "a hidden window is not painted";
    testWindows[0].visible = true;
    // The event is only stored here and runs inside the next takeAll's peek. 'x' is 120, the
    // wParam expected below.
    systemEvents.push_back([] { PostMessageA(window(1), WM_CHAR, 'x', 0); });
    EXPECT_EQ(takeAll(), "b WM_CHAR 120, a WM_PAINT 0")
        << "an event taken at the peek comes before the paint";
    EXPECT_EQ(takeAll(), "a WM_PAINT 0") << "paint is not taken away with the message";
    testWindows[0].needsPaint = false;
    EXPECT_FALSE(messagesWaiting());
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1);
}

TEST_F(EmulatedTest, PostingNeedsALiveWindowAndRoom) {
    EXPECT_EQ(PostMessageA(reinterpret_cast<HWND>(&delivered), WM_CLOSE, 0, 0), 0)
        << "a handle of no window";
    int accepted = 0;
    // The limit of 1000 ends the loop if the queue never refuses. Each wParam is the message's
    // place in the posting order, which the drain below checks one by one across both windows.
    while (accepted < 1000 && PostMessageA(window(accepted % 2), WM_CHAR, WPARAM(accepted), 0)) {
        ++accepted;
    }
    EXPECT_EQ(accepted, MessageRing::Capacity) << "a full queue refuses";
    EXPECT_EQ(PostMessageA(nullptr, WM_CHAR, 0, 0), 0) << "the thread's messages too";
    // Posted while the ring is still full, so the quit can't depend on a free slot.
    PostQuitMessage(0);
    MSG message;
    for (int i = 0; i < accepted; ++i) {
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
        ASSERT_EQ(message.wParam, WPARAM(i)) << "nothing it held was lost";
    }
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(message.message, WM_QUIT) << "the quit is a flag, never refused";
}

TEST_F(EmulatedTest, ADestroyedWindowsMessagesGoAndTheRestStay) {
    postMixed();
    MSG close = {window(1), WM_CLOSE, 0, 0, 0, {0, 0}};
    // The procedure records WM_CLOSE first; the destruction then records WM_DESTROY, purges "b 2"
    // and marks the window unused.
    DispatchMessageA(&close); // DefWindowProcA destroys it
    EXPECT_EQ(delivered, (std::vector<std::string>{"b WM_CLOSE 0", "b WM_DESTROY 0"}));
    EXPECT_EQ(PostMessageA(window(1), WM_CHAR, 1, 0), 0) << "its handle names no window now";
    // Window 1 still has needsPaint set from postMixed, so a paint for "a" alone shows that a
    // destroyed window is passed over.
    testWindows[0].needsPaint = true;
    EXPECT_EQ(takeAll(), "a WM_1024 1, _ WM_1024 3, _ WM_QUIT 9, a WM_PAINT 0");
}

TEST_F(EmulatedTest, DispatchGoesToTheMessagesWindowOnly) {
    // The two deliverable messages alternate with two that reach no procedure, so a dispatch to
    // the wrong window would add an entry or change a letter in `delivered`.
    const MSG messages[] = {
        {window(0), WM_CHAR, 'a', 0, 0, {0, 0}},
        {nullptr, WM_CHAR, 't', 0, 0, {0, 0}}, // a thread message has no procedure
        {window(1), WM_CHAR, 'b', 0, 0, {0, 0}},
        {reinterpret_cast<HWND>(&delivered), WM_CHAR, '?', 0, 0, {0, 0}},
    };
    for (const MSG& m : messages) {
        DispatchMessageA(&m);
    }
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
    EXPECT_EQ(delivered, (std::vector<std::string>{"a WM_CHAR 97", "b WM_CHAR 98"}));
}

} // namespace
