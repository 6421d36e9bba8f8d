// The keyboard of the emulated Win32: a key press as each home's system reports it, in neutral
// terms, and the rules that make it Win32's WM_KEYDOWN with its virtual-key code and the
// character TranslateMessage types. The homes only name the key; the rules stand here once.
#pragma once

#include "platform/platform.h"

// Windows' virtual-key codes of the keys below that the contract (platform.h) does not name.
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CAPITAL = 0x14,
              VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
              VK_DOWN = 0x28, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
              VK_SUBTRACT = 0x6D, VK_DIVIDE = 0x6F, VK_NUMLOCK = 0x90;

// The keys the rules tell apart; every other key is Other and makes no message.
enum class Key {
    Other,
    Character, // a key of the main block that types a character: `value` is it unshifted
    Enter,
    KeypadEnter,
    Escape,
    Space,
    Backspace,
    Tab,
    Function,    // F1 to F24: `value` is the number
    KeypadDigit, // `value` is the digit
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    Left,
    Up,
    Right,
    Down,
    Shift,
    Control,
    Alt,
    Meta,
    CapsLock,
};

// The modifier keys down (and locks on) as a key is pressed.
enum KeyModifier : unsigned {
    ShiftDown = 1u << 0,
    ControlDown = 1u << 1,
    AltDown = 1u << 2,   // the left Alt: the system's key, which types no character
    AltGrDown = 1u << 3, // the right Alt, a character key of many layouts
    MetaDown = 1u << 4,  // either Windows (Super, Command) key
    CapsLockOn = 1u << 5,
    NumLockOn = 1u << 6,
};

struct KeyPress {
    Key key = Key::Other;
    int value = 0;  // see Key; the US layout's unshifted character for Character ('a', '1', '[')
    int typed = -1; // the character the system's own layout says the key types (-1: not said)
    unsigned modifiers = 0;
    bool repeat = false; // the key was already down: the system's auto-repeat
    int scanCode = 0;    // the system's code of the physical key, bits 16 to 23 of lParam
};

// Win32's virtual-key code of the key; 0 for Other.
WPARAM virtualKeyOf(const KeyPress& press);

// The character TranslateMessage makes of the press (US layout, or the system's own where it
// says); -1 for none.
int characterOf(const KeyPress& press);

// Queues the press for `window` as WM_KEYDOWN (repeat count 1, the scan code, bit 30 for a
// repeat), with its character and modifiers noted for TranslateMessage and GetKeyState. False
// when the key makes no message or the queue is full.
bool postKeyPress(HWND window, const KeyPress& press);
