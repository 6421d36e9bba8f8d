// The key rules of the emulated Win32: each press's WM_KEYDOWN (virtual key, repeat bit, scan
// code), the character TranslateMessage makes of it, and GetKeyState as the key message last
// taken found the modifiers.
#include "platform/emulated/keyboard.h"

#include "test_home.h"

namespace {

KeyPress press(Key key, int value = 0, unsigned modifiers = 0, bool repeat = false) {
    KeyPress p;
    p.key = key;
    p.value = value;
    p.modifiers = modifiers;
    p.repeat = repeat;
    return p;
}

// Posts the press, takes its message, translates and dispatches it; returns the character
// delivered (-1 for none) and leaves the key message in `keyDown`.
int typeKey(const KeyPress& p, MSG& keyDown) {
    delivered.clear();
    if (!postKeyPress(window(0), p)) {
        keyDown = MSG{};
        return -2; // no message at all
    }
    EXPECT_EQ(PeekMessageA(&keyDown, nullptr, 0, 0, PM_REMOVE), 1);
    TranslateMessage(&keyDown);
    MSG message;
    int character = -1;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(message.message, WM_CHAR);
        EXPECT_EQ(message.lParam, keyDown.lParam) << "WM_CHAR carries the key's lParam";
        character = int(message.wParam);
    }
    return character;
}

TEST_F(EmulatedTest, KeyPressesGiveTheirVirtualKeyAndCharacter) {
    struct Case {
        const char* what;
        KeyPress press;
        WPARAM virtualKey;
        int character; // -1: none typed; -2: no key message
    };
    const KeyPress typedE = [] {
        KeyPress p = press(Key::Character, 'e', AltGrDown);
        p.typed = 0x20AC; // the euro sign, as a layout's AltGr+E gives it
        return p;
    }();
    const KeyPress typedQ = [] {
        KeyPress p = press(Key::Character, 'a', ShiftDown);
        p.typed = 'Q'; // the key of US 'a' is 'q' on an AZERTY layout
        return p;
    }();
    const Case cases[] = {
        {"Enter", press(Key::Enter), 0x0D, 13},
        {"keypad Enter", press(Key::KeypadEnter), 0x0D, 13},
        {"Ctrl+Enter: line feed", press(Key::Enter, 0, ControlDown), 0x0D, 10},
        {"Alt+Enter: a system key", press(Key::Enter, 0, AltDown), 0x0D, -1},
        {"Escape", press(Key::Escape), 0x1B, 27},
        {"Space", press(Key::Space), 0x20, 32},
        {"Backspace", press(Key::Backspace), 0x08, 8},
        {"Tab", press(Key::Tab), 0x09, 9},
        {"a", press(Key::Character, 'a'), 'A', 'a'},
        {"Shift+a", press(Key::Character, 'a', ShiftDown), 'A', 'A'},
        {"Caps Lock a", press(Key::Character, 'a', CapsLockOn), 'A', 'A'},
        {"Caps Lock Shift+a", press(Key::Character, 'a', CapsLockOn | ShiftDown), 'A', 'a'},
        {"Ctrl+c", press(Key::Character, 'c', ControlDown), 'C', 3},
        {"Ctrl+[: ESC", press(Key::Character, '[', ControlDown), 0xDB, 27},
        {"Ctrl+1: nothing", press(Key::Character, '1', ControlDown), '1', -1},
        {"Shift+1", press(Key::Character, '1', ShiftDown), '1', '!'},
        {"Shift+'", press(Key::Character, '\'', ShiftDown), 0xDE, '"'},
        {"Shift+/", press(Key::Character, '/', ShiftDown), 0xBF, '?'},
        {"the layout's own character", typedQ, 'A', 'Q'},
        {"a layout's character past ASCII", typedE, 'E', -1},
        {"F1", press(Key::Function, 1), VK_F1, -1},
        {"F11", press(Key::Function, 11), VK_F11, -1},
        {"F24", press(Key::Function, 24), 0x87, -1},
        {"keypad 7 with Num Lock", press(Key::KeypadDigit, 7, NumLockOn), 0x67, '7'},
        {"keypad 7 without", press(Key::KeypadDigit, 7), 0x67, -1},
        {"keypad /", press(Key::KeypadDivide), 0x6F, '/'},
        {"left arrow", press(Key::Left), 0x25, -1},
        {"Shift alone", press(Key::Shift, 0, ShiftDown), VK_SHIFT, -1},
        {"Alt alone", press(Key::Alt, 0, AltDown), VK_MENU, -1},
        {"an unknown key", press(Key::Other), 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MSG keyDown;
        EXPECT_EQ(virtualKeyOf(c.press), c.virtualKey);
        EXPECT_EQ(typeKey(c.press, keyDown), c.character);
        if (c.character != -2) {
            EXPECT_EQ(keyDown.message, WM_KEYDOWN);
            EXPECT_EQ(keyDown.hwnd, window(0));
            EXPECT_EQ(keyDown.wParam, c.virtualKey);
        }
    }
}

TEST_F(EmulatedTest, KeyMessagesCarryTheRepeatBitAndScanCode) {
    for (const bool repeat : {false, true}) {
        KeyPress p = press(Key::Space, 0, 0, repeat);
        p.scanCode = 0x39;
        MSG keyDown;
        EXPECT_EQ(typeKey(p, keyDown), 32) << "a held key types again";
        EXPECT_EQ(uintptr_t(keyDown.lParam), (repeat ? uintptr_t(1) << 30 : 0) | 0x390001u)
            << "repeat count 1, the scan code, bit 30 for a key already down";
    }
}

// TranslateMessage types only for the key message taken: not for one made up, nor for a
// key message after another was taken.
TEST_F(EmulatedTest, TranslateTypesOnlyTheKeyMessageTaken) {
    MSG madeUp = {window(0), WM_KEYDOWN, 'A', 1, 0, {0, 0}};
    EXPECT_EQ(TranslateMessage(&madeUp), 0);
    MSG first;
    typeKey(press(Key::Character, 'a'), first);
    MSG second;
    typeKey(press(Key::Character, 'b'), second);
    EXPECT_EQ(TranslateMessage(&first), 0) << "the first key's state is gone";
    EXPECT_EQ(TranslateMessage(&second), 1);
    MSG notKey = {window(0), WM_CHAR, 'b', 1, 0, {0, 0}};
    EXPECT_EQ(TranslateMessage(&notKey), 0);
    EXPECT_EQ(TranslateMessage(nullptr), 0);
}

// GetKeyState: the high-order bit for a key down, the low-order bit for a lock on, as the key
// message last taken from the queue found them; a key posted but not yet taken changes nothing.
TEST_F(EmulatedTest, KeyStateIsThatOfTheKeyMessageLastTaken) {
    struct Case {
        const char* what;
        unsigned modifiers;
        int virtualKey;
        bool down;
        bool on;
    };
    const Case cases[] = {
        {"Ctrl", ControlDown, VK_CONTROL, true, false},
        {"Ctrl, asked for Alt", ControlDown, VK_MENU, false, false},
        {"Alt", AltDown, VK_MENU, true, false},
        {"AltGr is an Alt too", AltGrDown, VK_MENU, true, false},
        {"Meta as the left Windows key", MetaDown, VK_LWIN, true, false},
        {"Meta as the right Windows key", MetaDown, VK_RWIN, true, false},
        {"Meta, asked for Ctrl", MetaDown, VK_CONTROL, false, false},
        {"Shift", ShiftDown, VK_SHIFT, true, false},
        {"Caps Lock on", CapsLockOn, VK_CAPITAL, false, true},
        {"Num Lock on", NumLockOn, VK_NUMLOCK, false, true},
        {"Num Lock, asked for Caps Lock", NumLockOn, VK_CAPITAL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetKeyState(c.virtualKey), 0) << "nothing down before a key is taken";
        MSG keyDown;
        typeKey(press(Key::Function, 11, c.modifiers), keyDown);
        const SHORT state = GetKeyState(c.virtualKey);
        EXPECT_EQ(state < 0, c.down) << "the high-order bit";
        EXPECT_EQ((state & 1) != 0, c.on) << "the low-order bit";
        postKeyPress(window(0), press(Key::Function, 11, 0));
        EXPECT_EQ(GetKeyState(c.virtualKey), state) << "a key posted, not taken, changes nothing";
        resetQueue();
    }
}

} // namespace
