// The clear-and-swap program's entry over the SDL home: its own command line (none), then the
// platform layer opens the display with the first window, as it does for the program.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

const char Usage[] =
    "Usage: clear_swap_program\n"
    "The program's window, pixel format, context and message loop with a frame that\n"
    "only clears and swaps: the floor of the program's frame rate and memory. Its\n"
    "title shows the frame rate; closing the window ends it.\n";

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1) {
        const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    // The program's window class: the measuring scripts find both windows by it.
    setenv("SDL_VIDEO_X11_WMCLASS", "emberlet", 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "emberlet", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    static char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    SDL_Quit();
    return status;
}
