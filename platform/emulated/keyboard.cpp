// The key rules of the emulated Win32: virtual-key codes as Windows gives them, the characters a
// US layout types with Shift, Caps Lock, Ctrl and Num Lock, and the key message that carries
// both to TranslateMessage.
#include "platform/emulated/keyboard.h"

#include <cstring>

#include "platform/emulated/queue.h"

namespace {

// The main block's punctuation, unshifted and shifted, with Windows' OEM virtual-key codes.
constexpr char Plain[] = "1234567890-=[]\\;',./`";
constexpr char Shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
constexpr struct {
    char character;
    WPARAM virtualKey;
} Punctuation[] = {
    {';', 0xBA}, {'=', 0xBB}, {',', 0xBC},  {'-', 0xBD}, {'.', 0xBE},  {'/', 0xBF},
    {'`', 0xC0}, {'[', 0xDB}, {'\\', 0xDC}, {']', 0xDD}, {'\'', 0xDE},
};

bool isLetter(int c) {
    return c >= 'a' && c <= 'z';
}

// A character key's character: the control codes of Ctrl, the system's own layout where it
// says, else the US layout's with Shift and Caps Lock.
int characterKey(const KeyPress& press) {
    const int c = press.value;
    if ((press.modifiers & ControlDown) != 0 && (press.modifiers & AltGrDown) == 0) {
        if (isLetter(c)) {
            return c - 'a' + 1; // Ctrl+A is 1 ... Ctrl+Z is 26
        }
        switch (c) {
        case '[':
            return 27; // ESC
        case '\\':
            return 28;
        case ']':
            return 29;
        default:
            return -1;
        }
    }
    if (press.typed >= 0) {
        return press.typed < 128 ? press.typed : -1; // the program's characters are ASCII
    }
    const bool shift = (press.modifiers & ShiftDown) != 0;
    if (isLetter(c)) {
        const bool caps = (press.modifiers & CapsLockOn) != 0;
        return shift != caps ? c - 'a' + 'A' : c;
    }
    if (c <= 32 || c >= 127) {
        return -1;
    }
    const char* at = shift ? std::strchr(Plain, c) : nullptr;
    return at ? Shifted[at - Plain] : c;
}

} // namespace

WPARAM virtualKeyOf(const KeyPress& press) {
    switch (press.key) {
    case Key::Character:
        if (isLetter(press.value)) {
            return WPARAM('A') + WPARAM(press.value - 'a');
        }
        if (press.value >= '0' && press.value <= '9') {
            return WPARAM(press.value);
        }
        for (const auto& p : Punctuation) {
            if (p.character == press.value) {
                return p.virtualKey;
            }
        }
        return 0;
    case Key::Enter:
    case Key::KeypadEnter:
        return VK_RETURN;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::Space:
        return VK_SPACE;
    case Key::Backspace:
        return VK_BACK;
    case Key::Tab:
        return VK_TAB;
    case Key::Function:
        return press.value >= 1 && press.value <= 24 ? WPARAM(VK_F1) + WPARAM(press.value - 1) : 0;
    case Key::KeypadDigit:
        return WPARAM(VK_NUMPAD0) + WPARAM(press.value);
    case Key::KeypadMultiply:
        return VK_MULTIPLY;
    case Key::KeypadPlus:
        return VK_ADD;
    case Key::KeypadMinus:
        return VK_SUBTRACT;
    case Key::KeypadDivide:
        return VK_DIVIDE;
    case Key::Left:
        return VK_LEFT;
    case Key::Up:
        return VK_UP;
    case Key::Right:
        return VK_RIGHT;
    case Key::Down:
        return VK_DOWN;
    case Key::Shift:
        return VK_SHIFT;
    case Key::Control:
        return WPARAM(VK_CONTROL);
    case Key::Alt:
        return WPARAM(VK_MENU);
    case Key::Meta:
        return WPARAM(VK_LWIN);
    case Key::CapsLock:
        return VK_CAPITAL;
    case Key::Other:
        break;
    }
    return 0;
}

int characterOf(const KeyPress& press) {
    if ((press.modifiers & AltDown) != 0) {
        return -1; // Alt combinations are system keys, not characters for the window
    }
    const bool control = (press.modifiers & ControlDown) != 0;
    switch (press.key) {
    case Key::Character:
        return characterKey(press);
    case Key::Enter:
    case Key::KeypadEnter:
        return control ? 10 : 13; // Ctrl+Enter types a line feed, as on Windows
    case Key::Escape:
        return 27;
    case Key::Space:
        return 32;
    case Key::Backspace:
        return control ? 127 : 8;
    case Key::Tab:
        return control ? -1 : 9;
    case Key::KeypadDigit:
        return (press.modifiers & NumLockOn) != 0 ? '0' + press.value : -1;
    case Key::KeypadDivide:
        return '/';
    case Key::KeypadMultiply:
        return '*';
    case Key::KeypadMinus:
        return '-';
    case Key::KeypadPlus:
        return '+';
    default:
        return -1;
    }
}

bool postKeyPress(HWND window, const KeyPress& press) {
    const WPARAM virtualKey = virtualKeyOf(press);
    if (virtualKey == 0) {
        return false;
    }
    const LPARAM lParam = LPARAM(1 | (uintptr_t(press.scanCode & 0xFF) << 16) |
                                 (press.repeat ? uintptr_t(1) << 30 : 0));
    return postNotedMessage({MSG{window, WM_KEYDOWN, virtualKey, lParam, 0, {0, 0}},
                             int(press.modifiers), characterOf(press)});
}
