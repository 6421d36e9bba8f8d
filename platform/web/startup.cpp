// Process start-up of the web home: the page's address options become the command line, read
// by the desktop's reader; then WinMain, and its status goes to the page, which says the run
// has ended.
#include <cstring>

#include "platform/command_line.h"
#include "platform/web/page.h"

struct PlatformInstance {};

namespace {

PlatformInstance programInstance;
char emptyCommandLine[1] = "";

constexpr int MaxArguments = 16;
char argumentText[1024];
char* arguments[MaxArguments + 1];

// `?fps=30&fullscreen` as `emberlet --fps=30 --fullscreen`: each pair of the address's query
// one long option, its value after '='; the page decodes them (URLSearchParams).
int addressArguments() {
    emberletAddressOptions(argumentText, sizeof argumentText);
    int count = 0;
    arguments[count++] = const_cast<char*>("emberlet");
    for (char* word = argumentText; *word && count < MaxArguments;) {
        arguments[count++] = word;
        char* end = std::strchr(word, '\n');
        if (!end) {
            break;
        }
        *end = '\0';
        word = end + 1;
    }
    arguments[count] = nullptr;
    return count;
}

} // namespace

int main() {
    emberletStart();
    const int count = addressArguments();
    int status = readCommandLine(count, arguments, settings);
    if (status == RunProgram) {
        useSettings(settings);
        status = WinMain(&programInstance, nullptr, emptyCommandLine, SW_SHOW);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    emberletEnd(status);
    return status;
}
