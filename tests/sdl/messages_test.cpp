// The message queue fed from SDL events headless: order, key translation and the wait.
#include <cstring>

#include "platform_fixture.h"

namespace {

// Feeds the queue with posted messages and pushed SDL events and reads it back through
// PeekMessageA. The tests check the order of posted, quit and paint messages, the character that
// TranslateMessage makes of a key press, and what ends a WaitMessage. Each test first shows a
// window and drains the messages this causes. A pending paint survives that drain and lasts until
// ValidateRect, so it has to be validated wherever it could be mistaken for another message.
TEST_F(PlatformTest, PostedMessagesComeInOrderThenQuitThenPaint) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    ASSERT_TRUE(platformNeedsPaint(window)) << "a window just shown needs paint";
    PostMessageA(window, WM_CHAR, 'a', 0);
    PostMessageA(window, WM_CHAR, 'b', 0);
    PostQuitMessage(7);

    MSG message = {};
    // Peeking without removal leaves 'a' at the head of the queue, so the loop below must meet it
    // again as its first message.
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE), 1);
    EXPECT_EQ(message.wParam, WPARAM('a')) << "no-remove copies the oldest";
    struct Expect {
        UINT message;
        WPARAM wParam;
    } order[] = {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}, {WM_QUIT, 7}, {WM_PAINT, 0}, {WM_PAINT, 0}};
    // Quit is held back until both characters are out, and carries its exit code 7 in wParam.
    // Paint is listed twice because taking it with PM_REMOVE does not clear it: the fifth peek
    // finds it again.
    for (const Expect& e : order) {
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
        EXPECT_EQ(message.message, e.message);
        EXPECT_EQ(message.wParam, e.wParam);
    }
    EXPECT_EQ(message.hwnd, window) << "paint names its window and stays until validated";
    ValidateRect(window, nullptr);
    EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0) << "nothing left";
    InvalidateRect(window, nullptr, 0);
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(message.message, WM_PAINT) << "invalidation brings paint back";
}

TEST_F(PlatformTest, KeyPressesTranslateToOneCharacterEach) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    struct Case {
        const char* what;
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 mod;
        bool repeat;
        int expected; // -1: no character
    } cases[] = {
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, false, 13},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, false, 13},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, false, 27},
        {"SPACE", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false, 32},
        {"held SPACE repeating", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, true, 32},
        {"a", SDLK_a, SDL_SCANCODE_A, 0, false, 'a'},
        {"shift a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, false, 'A'},
        {"shift 1", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, false, '!'},
        {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, false, -1},
        {"Alt+Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, false, -1},
        {"Ctrl+Return: line feed", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, false, 10},
        {"Ctrl+[: ESC", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_RCTRL, false, 27},
    };
    for (const Case& c : cases) {
        // Starts the count afresh, or countSeen would include characters from earlier cases.
        seenCount = 0;
        pushKey(window, c.key, c.scancode, c.mod, c.repeat);
        if (c.key == SDLK_SPACE) {
            // SDL also reports the space as text; that must not add a second character.
            SDL_Event text = {};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = platformWindowId(window);
            std::strcpy(text.text.text, " ");
            push(text);
        }
        MSG message = {};
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1) << c.what;
        EXPECT_EQ(message.message, WM_KEYDOWN) << c.what;
        EXPECT_EQ(message.hwnd, window) << c.what;
        EXPECT_EQ((uintptr_t(message.lParam) >> 30) & 1, c.repeat ? 1u : 0u)
            << c.what << ": bit 30 marks a repeat";
        // Translation queues the character as a message of its own, which the drain then delivers.
        // For SPACE the drain also takes the SDL text event, so a duplicate would make the count
        // 2.
        TranslateMessage(&message);
        DispatchMessageA(&message);
        drain();
        // Shift+1 must give one character with wParam 33, while the left arrow, expected -1, must
        // give none.
        EXPECT_EQ(countSeen(WM_CHAR), c.expected < 0 ? 0 : 1) << c.what;
        if (c.expected >= 0 && lastSeen(WM_CHAR)) {
            EXPECT_EQ(lastSeen(WM_CHAR)->wParam, WPARAM(c.expected)) << c.what;
        }
    }
}

// WaitMessage returns at once while anything waits, and otherwise when an SDL event arrives.
TEST_F(PlatformTest, WaitMessageReturnsForWaitingMessagesAndNewEvents) {
    HWND window = create();
    ShowWindow(window, SW_SHOW);
    drain();
    // The paint left over from ShowWindow would satisfy every wait below, whatever the case had
    // arranged.
    ValidateRect(window, nullptr);
    const struct {
        const char* what;
        void (*arrange)(HWND);
    } ready[] = {
        {"a posted message", [](HWND w) { PostMessageA(w, WM_CLOSE + 0x400, 0, 0); }},
        {"the quit message", [](HWND) { PostQuitMessage(0); }},
        {"a paint", [](HWND w) { InvalidateRect(w, nullptr, 0); }},
        {"an SDL event",
         [](HWND w) {
             SDL_Event event = {};
             event.type = SDL_WINDOWEVENT;
             event.window.windowID = platformWindowId(w);
             event.window.event = SDL_WINDOWEVENT_EXPOSED;
             SDL_PushEvent(&event);
         }},
    };
    for (const auto& r : ready) {
        r.arrange(window);
        EXPECT_EQ(WaitMessage(), 1) << r.what;
        MSG message = {};
        EXPECT_NE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 0)
            << r.what << ": still there for the peek";
        drain();
        // A paint outlives its removal, so without this the next case's wait could return for the
        // old paint instead of its own message.
        ValidateRect(window, nullptr);
    }
}

} // namespace
