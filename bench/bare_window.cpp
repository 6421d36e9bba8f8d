// The floor of the program's start-up: a bare SDL2 program that starts SDL's video, makes a
// 640x480 OpenGL window and its context and swaps a first cleared frame. Prints the wall-clock
// time (seconds, as bash's EPOCHREALTIME) after each of those steps, then keeps the window for
// a moment so that an observer sees it drawn. With --box it shows SDL's message box with OK and
// Cancel after SDL_Init instead, and ends once it is answered.
// Usage: bare_window [--box]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
double now() {
    timespec t = {};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char** argv) {
    const double started = now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const double initialised = now();
    if (argc > 1 && std::strcmp(argv[1], "--box") == 0) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
        };
        SDL_MessageBoxData box = {};
        box.flags = SDL_MESSAGEBOX_WARNING;
        box.title = "Bare box";
        box.message = "A bare message box";
        box.numbuttons = 2;
        box.buttons = buttons;
        int chosen = 0;
        SDL_ShowMessageBox(&box, &chosen);
        std::printf("started %.6f\ninitialised %.6f\n", started, initialised);
        SDL_Quit();
        return 0;
    }
    SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const double made = now();
    glClearColor(0.5f, 0.25f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const double swapped = now();
    std::printf("started %.6f\ninitialised %.6f\nwindow_and_context %.6f\nfirst_swap %.6f\n",
                started, initialised, made, swapped);
    std::fflush(stdout);
    const Uint64 until = SDL_GetTicks64() + 300;
    while (SDL_GetTicks64() < until) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(5);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
