// The web home's page events as the emulated Win32's messages: keys by KeyboardEvent's code and
// key with their flags, the touch bar's characters, and what a resize or a visibility change
// asks of the canvas's window.
#include "platform/web/page_input.h"

#include <cstring>

#include "test_home.h"

namespace {

PageEvent keyEvent(const char* key, const char* code, unsigned flags = 0) {
    PageEvent event;
    event.kind = PageKeyEvent;
    event.flags = flags;
    std::strncpy(event.key, key, sizeof event.key - 1);
    std::strncpy(event.code, code, sizeof event.code - 1);
    return event;
}

// The page event taken for window 0, its key message translated and dispatched: what the
// window procedure got.
std::string deliveredFor(const PageEvent& event) {
    delivered.clear();
    takePageEvent(event, window(0), true, false);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    std::string names;
    for (const std::string& name : delivered) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

TEST_F(EmulatedTest, PageKeysBecomeKeyAndCharacterMessages) {
    struct Case {
        const char* what;
        PageEvent event;
        const char* delivered;
    };
    const Case cases[] = {
        {"Enter", keyEvent("Enter", "Enter"), "a WM_KEYDOWN 13, a WM_CHAR 13"},
        {"Ctrl+Enter: line feed", keyEvent("Enter", "Enter", PageKeyControl),
         "a WM_KEYDOWN 13, a WM_CHAR 10"},
        {"keypad Enter", keyEvent("Enter", "NumpadEnter"), "a WM_KEYDOWN 13, a WM_CHAR 13"},
        {"Escape", keyEvent("Escape", "Escape"), "a WM_KEYDOWN 27, a WM_CHAR 27"},
        {"Space", keyEvent(" ", "Space"), "a WM_KEYDOWN 32, a WM_CHAR 32"},
        {"F11", keyEvent("F11", "F11"), "a WM_KEYDOWN 122"},
        {"Alt+F4", keyEvent("F4", "F4", PageKeyAlt), "a WM_KEYDOWN 115"},
        {"Alt+Enter types nothing", keyEvent("Enter", "Enter", PageKeyAlt), "a WM_KEYDOWN 13"},
        {"a", keyEvent("a", "KeyA"), "a WM_KEYDOWN 65, a WM_CHAR 97"},
        {"Shift+a", keyEvent("A", "KeyA", PageKeyShift), "a WM_KEYDOWN 65, a WM_CHAR 65"},
        {"Ctrl+a", keyEvent("a", "KeyA", PageKeyControl), "a WM_KEYDOWN 65, a WM_CHAR 1"},
        {"q on an AZERTY layout, the US a key", keyEvent("q", "KeyA"),
         "a WM_KEYDOWN 65, a WM_CHAR 113"},
        {"Shift+1", keyEvent("!", "Digit1", PageKeyShift), "a WM_KEYDOWN 49, a WM_CHAR 33"},
        {"AltGr+e: a character past ASCII", keyEvent("\xE2\x82\xAC", "KeyE", PageKeyAltGraph),
         "a WM_KEYDOWN 69"},
        {"keypad 7 with Num Lock", keyEvent("7", "Numpad7", PageKeyNumLock),
         "a WM_KEYDOWN 103, a WM_CHAR 55"},
        {"no code: a virtual keyboard's Enter", keyEvent("Enter", ""),
         "a WM_KEYDOWN 13, a WM_CHAR 13"},
        {"no code: a virtual keyboard's x", keyEvent("x", ""), "a WM_KEYDOWN 88, a WM_CHAR 120"},
        {"an unknown key", keyEvent("Unidentified", ""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(deliveredFor(c.event), c.delivered);
    }
}

// The flags reach the key message (the repeat bit) and the key state behind it (GetKeyState).
TEST_F(EmulatedTest, PageKeyFlagsBecomeTheRepeatBitAndTheKeyState) {
    struct Case {
        const char* what;
        unsigned flags;
        bool repeat;
        int downKey; // a virtual key that reads as down
        int upKey;   // one that reads as up
    };
    const Case cases[] = {
        {"repeat", PageKeyRepeat, true, 0, VK_CONTROL},
        {"Ctrl", PageKeyControl, false, VK_CONTROL, VK_MENU},
        {"Alt", PageKeyAlt, false, VK_MENU, VK_LWIN},
        {"AltGraph", PageKeyAltGraph, false, VK_MENU, VK_CONTROL},
        {"Meta", PageKeyMeta, false, VK_LWIN, VK_MENU},
        {"Meta, the right key too", PageKeyMeta, false, VK_RWIN, VK_CONTROL},
        {"Shift", PageKeyShift, false, VK_SHIFT, VK_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetQueue();
        takePageEvent(keyEvent("F11", "F11", c.flags), window(0), true, false);
        MSG message;
        ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), 1);
        EXPECT_EQ((uintptr_t(message.lParam) >> 30) & 1, c.repeat ? 1u : 0u) << "bit 30";
        if (c.downKey != 0) {
            EXPECT_LT(GetKeyState(c.downKey), 0);
        }
        EXPECT_GE(GetKeyState(c.upKey), 0);
    }
}

TEST_F(EmulatedTest, TheTouchBarTypesCharacters) {
    PageEvent typed;
    typed.kind = PageTypedEvent;
    typed.character = 27;
    EXPECT_EQ(deliveredFor(typed), "a WM_CHAR 27");
}

// A resize asks a shown window for its size; a visibility change asks for paint when the page
// can be seen; neither posts a message.
TEST_F(EmulatedTest, PageResizeAndVisibilityAskForSizeAndPaint) {
    struct Case {
        const char* what;
        int kind;
        bool shown;
        bool hidden;
        bool reportSize;
        bool paint;
    };
    const Case cases[] = {
        {"resize of a shown window", PageResizeEvent, true, false, true, false},
        {"resize before the window is shown", PageResizeEvent, false, false, false, false},
        {"resize of a hidden page", PageResizeEvent, true, true, true, false},
        {"the page shown again", PageVisibilityEvent, true, false, false, true},
        {"the page hidden", PageVisibilityEvent, true, true, false, false},
        {"an unknown kind", 99, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageEvent event;
        event.kind = c.kind;
        const PageEventAction action = takePageEvent(event, window(0), c.shown, c.hidden);
        EXPECT_EQ(action.reportSize, c.reportSize);
        EXPECT_EQ(action.paint, c.paint);
        EXPECT_FALSE(messagesWaiting());
    }
}

} // namespace
