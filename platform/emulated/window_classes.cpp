// The class table: as Win32 documents RegisterClassA, a class needs a procedure and a name of
// at most 256 characters, a name already registered (in any case) is refused, and the atom of a
// registered class is in 0xC000 to 0xFFFF.
#include "platform/emulated/window_classes.h"

#include <cstring>
#include <strings.h>

struct PlatformCursor {};

namespace {

constexpr size_t MaxClassName = 256;

struct ClassEntry {
    bool used;
    WNDCLASSA record;
    char name[MaxClassName + 1];
};

constexpr int MaxClasses = 8;
ClassEntry classTable[MaxClasses];

PlatformCursor arrowCursor;

} // namespace

const WNDCLASSA* findWindowClass(const char* name) {
    if (!name) {
        return nullptr;
    }
    for (const ClassEntry& entry : classTable) {
        if (entry.used && strcasecmp(entry.name, name) == 0) {
            return &entry.record;
        }
    }
    return nullptr;
}

void resetWindowClasses() {
    for (ClassEntry& entry : classTable) {
        entry = ClassEntry{};
    }
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        std::strlen(windowClass->lpszClassName) > MaxClassName ||
        findWindowClass(windowClass->lpszClassName)) {
        return 0;
    }
    for (int i = 0; i < MaxClasses; ++i) {
        ClassEntry& entry = classTable[i];
        if (!entry.used) {
            entry.used = true;
            entry.record = *windowClass;
            std::strcpy(entry.name, windowClass->lpszClassName);
            entry.record.lpszClassName = entry.name;
            return ATOM(0xC000 + i);
        }
    }
    return 0;
}

HCURSOR LoadCursorA(HINSTANCE, const char*) {
    return &arrowCursor;
}
