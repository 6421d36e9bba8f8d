// Modal message boxes of the web home: the page's <dialog>, answered by its buttons (ENTER or
// SPACE on the focused one) or ESC (Cancel). A page without the dialog shows no box.
#include "platform/additions.h"
#include "platform/web/page.h"

namespace {

const char* failure = "";

} // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags) {
    const int answer = emberletMessageBox(text ? text : "", caption ? caption : "", flags);
    failure = answer == 0 ? "the page has no dialog" : "";
    return answer;
}

const char* messageBoxFailure() {
    return failure;
}
