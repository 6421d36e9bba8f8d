// Process start-up of the web home: the page's address options become the command line, read
// by the desktop's reader; then WinMain, and its status goes to the page, which says the run
// has ended.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/command_line.h"
#include "platform/web/page.h"

struct PlatformInstance {};

namespace {

PlatformInstance programInstance;
char emptyCommandLine[1] = "";

constexpr int AddressTooLong = 2; // as for a wrong option

// The address's options, and the words of the command line, which point into them.
char* argumentText = nullptr;
char** arguments = nullptr;

// `?fps=30&fullscreen` as `emberlet --fps=30 --fullscreen`: each pair of the address's query
// one long option, its value after '='; the page decodes them (URLSearchParams). The address
// is read whole, however long, so that no option is cut or dropped unseen; one that does not
// fit in the program's memory is refused with its line. Returns the count of words, or -1.
int addressArguments() {
    const int size = emberletAddressOptions(nullptr, 0);
    argumentText = static_cast<char*>(std::calloc(size_t(size), 1));
    int words = 1;
    if (argumentText) {
        emberletAddressOptions(argumentText, size);
        for (const char* c = argumentText; *c; ++c) {
            words += *c == '\n' ? 1 : 0;
        }
        arguments = static_cast<char**>(std::calloc(size_t(words) + 2, sizeof(char*)));
    }
    if (!arguments) {
        std::fprintf(stderr,
                     "emberlet: the address's options take %d bytes, more than the "
                     "program can hold\n",
                     size);
        return -1;
    }
    int count = 0;
    arguments[count++] = const_cast<char*>("emberlet");
    for (char* word = argumentText; *word;) {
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
    int status = count < 0 ? AddressTooLong : readCommandLine(count, arguments, settings);
    if (status == RunProgram) {
        useSettings(settings);
        status = WinMain(&programInstance, nullptr, emptyCommandLine, SW_SHOW);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    emberletEnd(status);
    return status;
}
