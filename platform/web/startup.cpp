// Process start-up of the web home: the page's address options become the command line, read
// by the desktop's reader; then WinMain, and its status goes to the page, which says the run
// has ended.
#include <cstring>
#include <vector>

#include "platform/command_line.h"
#include "platform/web/page.h"

struct PlatformInstance {};

namespace {

PlatformInstance programInstance;
char emptyCommandLine[1] = "";

std::vector<char> argumentText;
std::vector<char*> arguments;

// `?fps=30&fullscreen` as `emberlet --fps=30 --fullscreen`: each pair of the address's query
// one long option, its value after '='; the page decodes them (URLSearchParams). The address
// is read whole, however long, so that no option is cut or dropped unseen.
int addressArguments() {
    argumentText.assign(size_t(emberletAddressOptions(nullptr, 0)), '\0');
    emberletAddressOptions(argumentText.data(), int(argumentText.size()));
    arguments.assign(1, const_cast<char*>("emberlet"));
    for (char* word = argumentText.data(); *word;) {
        arguments.push_back(word);
        char* end = std::strchr(word, '\n');
        if (!end) {
            break;
        }
        *end = '\0';
        word = end + 1;
    }
    const int count = int(arguments.size());
    arguments.push_back(nullptr);
    return count;
}

} // namespace

int main() {
    emberletStart();
    const int count = addressArguments();
    int status = readCommandLine(count, arguments.data(), settings);
    if (status == RunProgram) {
        useSettings(settings);
        status = WinMain(&programInstance, nullptr, emptyCommandLine, SW_SHOW);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    emberletEnd(status);
    return status;
}
