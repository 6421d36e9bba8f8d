// The page's keys named as the emulated Win32's: KeyboardEvent.code tells the physical key by
// the name of its US label, KeyboardEvent.key the character the user's layout gives it; the
// rules that make messages and characters of them are the emulated Win32's.
#include "platform/web/page_input.h"

#include <cstdlib>
#include <cstring>

#include "platform/emulated/queue.h"

namespace {

struct Named {
    const char* name;
    Key key;
};
// By KeyboardEvent.code, and where it is empty by KeyboardEvent.key.
constexpr Named NamedCodes[] = {
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::KeypadEnter},
    {"Escape", Key::Escape},
    {"Space", Key::Space},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"NumpadDivide", Key::KeypadDivide},
    {"NumpadMultiply", Key::KeypadMultiply},
    {"NumpadSubtract", Key::KeypadMinus},
    {"NumpadAdd", Key::KeypadPlus},
    {"ArrowLeft", Key::Left},
    {"ArrowUp", Key::Up},
    {"ArrowRight", Key::Right},
    {"ArrowDown", Key::Down},
    {"ShiftLeft", Key::Shift},
    {"ShiftRight", Key::Shift},
    {"ControlLeft", Key::Control},
    {"ControlRight", Key::Control},
    {"AltLeft", Key::Alt},
    {"AltRight", Key::Alt},
    {"MetaLeft", Key::Meta},
    {"MetaRight", Key::Meta},
    {"CapsLock", Key::CapsLock},
};
constexpr Named NamedKeys[] = {
    {"Enter", Key::Enter},         {"Escape", Key::Escape},    {" ", Key::Space},
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab},          {"ArrowLeft", Key::Left},
    {"ArrowUp", Key::Up},          {"ArrowRight", Key::Right}, {"ArrowDown", Key::Down},
    {"Shift", Key::Shift},         {"Control", Key::Control},  {"Alt", Key::Alt},
    {"AltGraph", Key::Alt},        {"Meta", Key::Meta},        {"CapsLock", Key::CapsLock},
};
// The main block's punctuation keys by code, with their unshifted US character.
constexpr struct {
    const char* code;
    char character;
} PunctuationCodes[] = {
    {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Comma", ','},
    {"Period", '.'},     {"Slash", '/'},     {"Backquote", '`'},
};

bool startsWith(const char* text, const char* prefix, const char** rest) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0) {
        return false;
    }
    *rest = text + length;
    return true;
}

// The number of `text` when it is one or two decimal digits and nothing else; -1 otherwise.
int smallNumber(const char* text) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > 2 || text[0] < '0' || text[0] > '9' ||
        (length == 2 && (text[1] < '0' || text[1] > '9'))) {
        return -1;
    }
    return std::atoi(text);
}

// The one code point of UTF-8 `text`; -1 when it is empty or holds more than one.
int onlyCodePoint(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = bytes[0];
    if (lead == 0 || lead >= 0xF8 || (lead & 0xC0) == 0x80) {
        return -1; // empty, or no lead byte of UTF-8
    }
    if (lead < 0x80) {
        return bytes[1] == 0 ? lead : -1;
    }
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    int point = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return -1;
        }
        point = (point << 6) | (bytes[i] & 0x3F);
    }
    return bytes[length] == 0 ? point : -1;
}

bool nameKey(const Named* names, size_t count, const char* text, KeyPress& press) {
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(names[i].name, text) == 0) {
            press.key = names[i].key;
            return true;
        }
    }
    return false;
}

// The key by its physical code; false for a code the rules do not tell apart.
bool keyOfCode(const char* code, KeyPress& press) {
    const char* rest = nullptr;
    if (nameKey(NamedCodes, sizeof NamedCodes / sizeof NamedCodes[0], code, press)) {
        return true;
    }
    if (startsWith(code, "Key", &rest) && rest[0] >= 'A' && rest[0] <= 'Z' && rest[1] == 0) {
        press.key = Key::Character;
        press.value = rest[0] - 'A' + 'a';
        return true;
    }
    if (startsWith(code, "Digit", &rest) && smallNumber(rest) >= 0 && rest[1] == 0) {
        press.key = Key::Character;
        press.value = static_cast<unsigned char>(rest[0]);
        return true;
    }
    if (startsWith(code, "Numpad", &rest) && smallNumber(rest) >= 0 && rest[1] == 0) {
        press.key = Key::KeypadDigit;
        press.value = rest[0] - '0';
        return true;
    }
    for (const auto& p : PunctuationCodes) {
        if (std::strcmp(p.code, code) == 0) {
            press.key = Key::Character;
            press.value = static_cast<unsigned char>(p.character);
            return true;
        }
    }
    return false;
}

// The key by what it types or its name, for an event without a code the rules know.
void keyOfKey(const char* key, KeyPress& press) {
    if (nameKey(NamedKeys, sizeof NamedKeys / sizeof NamedKeys[0], key, press)) {
        return;
    }
    const int point = onlyCodePoint(key);
    if (point > 32 && point < 127) {
        press.key = Key::Character;
        press.value = point >= 'A' && point <= 'Z' ? point - 'A' + 'a' : point;
    }
}

} // namespace

KeyPress keyPressOfPage(const char* key, const char* code, unsigned flags) {
    KeyPress press;
    if (!keyOfCode(code, press)) {
        keyOfKey(key, press);
    }
    const char* rest = nullptr;
    const int number = startsWith(key, "F", &rest) ? smallNumber(rest) : -1;
    if (number >= 1 && number <= 24) {
        press.key = Key::Function;
        press.value = number;
    }
    press.typed = press.key == Key::Character ? onlyCodePoint(key) : -1;
    press.repeat = (flags & PageKeyRepeat) != 0;
    press.modifiers |= (flags & PageKeyShift) != 0 ? ShiftDown : 0u;
    press.modifiers |= (flags & PageKeyControl) != 0 ? ControlDown : 0u;
    press.modifiers |= (flags & PageKeyAlt) != 0 ? AltDown : 0u;
    press.modifiers |= (flags & PageKeyAltGraph) != 0 ? AltGrDown : 0u;
    press.modifiers |= (flags & PageKeyMeta) != 0 ? MetaDown : 0u;
    press.modifiers |= (flags & PageKeyCapsLock) != 0 ? CapsLockOn : 0u;
    press.modifiers |= (flags & PageKeyNumLock) != 0 ? NumLockOn : 0u;
    return press;
}

PageEventAction takePageEvent(const PageEvent& event, HWND canvas, bool canvasShown,
                              bool pageHidden) {
    PageEventAction action;
    switch (event.kind) {
    case PageKeyEvent:
        postKeyPress(canvas, keyPressOfPage(event.key, event.code, event.flags));
        break;
    case PageTypedEvent:
        if (event.character >= 0) {
            postMessage(canvas, WM_CHAR, WPARAM(event.character), 1);
        }
        break;
    case PageResizeEvent:
        action.reportSize = canvasShown;
        break;
    case PageVisibilityEvent:
        action.paint = !pageHidden;
        break;
    default:
        break;
    }
    return action;
}
