// The web home's input: the page's events as the emulated Win32's messages. Plain C++, so
// that its tests run natively and under node. Only platform/web/ and its tests include it.
#pragma once

#include "platform/emulated/keyboard.h"
#include "platform/platform.h"
#include "platform/web/page_boundary.h"

// One event of the page, as emberletNextEvent hands it over.
struct PageEvent {
    int kind = 0;                    // PageEventKind
    unsigned flags = 0;              // PageKeyFlag bits of a key event
    int character = -1;              // a typed event's character
    char key[PageKeyTextSize] = {};  // KeyboardEvent.key
    char code[PageKeyTextSize] = {}; // KeyboardEvent.code: the physical key, by its US name
};

// The key press of a key event: the key by its physical code (by `key` where the code is
// empty or unknown, as on some virtual keyboards), the layout's character from `key`.
KeyPress keyPressOfPage(const char* key, const char* code, unsigned flags);

// What a page event asks of the canvas's window besides the messages posted for it.
struct PageEventAction {
    bool reportSize = false; // its size may have changed
    bool paint = false;      // it can be seen again: it needs paint
};

// Posts the messages of the event for `canvas` (keys, typed characters) and says what else
// the event asks: a new size for a shown window, paint for a page that can be seen again.
PageEventAction takePageEvent(const PageEvent& event, HWND canvas, bool canvasShown,
                              bool pageHidden);
