// Modal message boxes through SDL, with OK alone or OK and Cancel.
#include <cstring>

#include "platform/platform_internal.h"
#include "platform/platform_testing.h"

namespace {

// Zero can mean "no preset" because the button results, IDOK (1) and IDCANCEL (2), are never 0.
int presetAnswer = 0;
char lastText[1024];
char lastCaption[256];

// Cuts long text to size - 1 characters and turns null into "". strncpy writes no terminator when
// the source fills the space, so the last byte is set by hand; `size` must be at least 1.
void keep(char* to, size_t size, const char* from) {
    std::strncpy(to, from ? from : "", size - 1);
    to[size - 1] = '\0';
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags) {
    // Kept before the preset answer returns, so a test can read the text of a box that never
    // appeared.
    keep(lastText, sizeof lastText, text);
    keep(lastCaption, sizeof lastCaption, caption);
    if (presetAnswer != 0) {
        return presetAnswer;
    }
    bool withCancel = (flags & 0x0F) == MB_OKCANCEL;
    SDL_MessageBoxButtonData buttons[2] = {
        // Without Cancel, Escape and closing choose OK, as they do for a lone OK button.
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
             (withCancel ? 0u : Uint32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)),
         IDOK, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
    };
    // The whole icon field is compared, not single bits: MB_ICONWARNING (0x30) also contains the
    // bit of MB_ICONERROR (0x10).
    Uint32 icon = (flags & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                  : (flags & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    PlatformWindow* parent = liveWindow(owner);
    SDL_MessageBoxData box = {};
    box.flags = icon | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent ? parent->sdlWindow : nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = withCancel ? 2 : 1;
    box.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        return 0;
    }
    if (chosen == -1) { // closed without a button
        return withCancel ? IDCANCEL : IDOK;
    }
    return chosen;
}

void platformSetMessageBoxAnswer(int answer) {
    presetAnswer = answer;
}
// Points into the shared buffer, which the next MessageBoxA call overwrites.
const char* platformLastMessageBoxText() {
    return lastText;
}
const char* platformLastMessageBoxCaption() {
    return lastCaption;
}
