// Why a message box did not appear, in the system's words for the last error.
#include <cstdio>
#include <cstring>

#include "platform/additions.h"

namespace {

char reason[256];

} // namespace

const char* messageBoxFailure() {
    const DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) {
        return "";
    }
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reason, sizeof reason, nullptr);
    // The system's text ends with a full stop and a line break; the reason is part of a line.
    while (length > 0 && std::strchr(".\r\n ", reason[length - 1]) != nullptr) {
        reason[--length] = '\0';
    }
    if (length == 0) {
        std::snprintf(reason, sizeof reason, "error %lu", static_cast<unsigned long>(error));
    }
    return reason;
}
