// SDL's key codes and modifiers named as the emulated Win32's keys; the rules that make
// messages and characters of them are the emulated Win32's (platform/emulated/keyboard.cpp).
#include "platform/sdl/keyboard.h"

namespace {

struct Named {
    SDL_Keycode code;
    Key key;
};
// Searched from the top by keyPressOf before its range tests. Left and right Shift, Control, Alt
// and Meta share one Key each, so the side is lost here; keypad Enter stays apart from the main
// one.
constexpr Named NamedKeys[] = {
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::KeypadEnter},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_SPACE, Key::Space},
    {SDLK_KP_SPACE, Key::Space},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_KP_DIVIDE, Key::KeypadDivide},
    {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_PLUS, Key::KeypadPlus},
    {SDLK_LEFT, Key::Left},
    {SDLK_UP, Key::Up},
    {SDLK_RIGHT, Key::Right},
    {SDLK_DOWN, Key::Down},
    {SDLK_LSHIFT, Key::Shift},
    {SDLK_RSHIFT, Key::Shift},
    {SDLK_LCTRL, Key::Control},
    {SDLK_RCTRL, Key::Control},
    {SDLK_LALT, Key::Alt},
    {SDLK_RALT, Key::Alt},
    {SDLK_LGUI, Key::Meta},
    {SDLK_RGUI, Key::Meta},
    {SDLK_CAPSLOCK, Key::CapsLock},
};

// Either side's Shift, Control or GUI key sets the one flag, but the two Alts stay separate: right
// Alt alone gives AltGrDown without AltDown.
unsigned modifiersOf(Uint16 mod) {
    unsigned modifiers = 0;
    modifiers |= (mod & KMOD_SHIFT) != 0 ? ShiftDown : 0u;
    modifiers |= (mod & KMOD_CTRL) != 0 ? ControlDown : 0u;
    modifiers |= (mod & KMOD_LALT) != 0 ? AltDown : 0u;
    modifiers |= (mod & KMOD_RALT) != 0 ? AltGrDown : 0u;
    modifiers |= (mod & KMOD_GUI) != 0 ? MetaDown : 0u;
    modifiers |= (mod & KMOD_CAPS) != 0 ? CapsLockOn : 0u;
    modifiers |= (mod & KMOD_NUM) != 0 ? NumLockOn : 0u;
    return modifiers;
}

} // namespace

KeyPress keyPressOf(const SDL_KeyboardEvent& event) {
    KeyPress press;
    const SDL_Keycode code = event.keysym.sym;
    press.modifiers = modifiersOf(event.keysym.mod);
    press.repeat = event.repeat != 0;
    press.scanCode = int(event.keysym.scancode);
    for (const Named& named : NamedKeys) {
        if (named.code == code) {
            press.key = named.key;
            return press;
        }
    }
    // SDL's codes for F1 to F12 and F13 to F24 are two separate runs, so each has its own base:
    // F14 is 1 past SDLK_F13 and gives 14.
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        press.key = Key::Function;
        press.value = int(code - SDLK_F1) + 1;
    } else if (code >= SDLK_F13 && code <= SDLK_F24) {
        press.key = Key::Function;
        press.value = int(code - SDLK_F13) + 13;
    } else if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        press.key = Key::KeypadDigit;
        press.value = int(code - SDLK_KP_1) + 1;
    } else if (code == SDLK_KP_0) {
        // SDL places keypad 0 after keypad 9, so the subtraction above would make it 10; value
        // stays as KeyPress starts it.
        press.key = Key::KeypadDigit;
    } else if (code > 32 && code < 127) {
        press.key = Key::Character; // SDL's code of a printable key is its unshifted character
        press.value = int(code);
    }
    // A key matched by nothing above, such as Delete (127) or a non-ASCII letter, still carries
    // its modifiers, repeat and scancode, with key left as KeyPress starts it.
    return press;
}
