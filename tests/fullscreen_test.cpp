// Fullscreen through the platform layer headless (SDL's offscreen driver): the start-up
// setting, and F11 arriving as WM_KEYDOWN/VK_F11 and switching in the window procedure. The
// offscreen driver does not resize a window for fullscreen faithfully, so these tests read
// the switch from SDL; the end-to-end tests see the window's size on real X servers.
#include <SDL.h>

#include "platform/command_line.h"
#include "shell_fixture.h"

namespace {

int f11Presses = 0;
int charactersTyped = 0;

void countKeys(const MSG* message) {
    if (message->message == WM_KEYDOWN && message->wParam == WPARAM(VK_F11)) {
        ++f11Presses;
    }
    if (message->message == WM_CHAR) {
        ++charactersTyped;
    }
}

class FullscreenTest : public ProgramWindowTest {
  protected:
    void TearDown() override {
        useSettings(Settings{});
        ProgramWindowTest::TearDown();
    }

    // Takes and dispatches every waiting message but paint, as the loop would.
    static void drain() {
        MSG message;
        for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (message.message == WM_PAINT) {
                ValidateRect(message.hwnd, nullptr);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    bool fullscreen() const {
        SDL_Window* sdlWindow = SDL_GetWindowFromID(platformWindowId(window));
        return sdlWindow && (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    void pressF11(Uint16 mod, Uint8 repeat) {
        SDL_Event event = keyDownEvent(window, SDLK_F11, SDL_SCANCODE_F11);
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        pushEvent(event);
        drain();
    }
};

TEST_F(FullscreenTest, TheWindowStartsFullscreenOnlyWhenTheSettingsAskForIt) {
    openProgramWindow();
    EXPECT_FALSE(fullscreen()) << "without --fullscreen the window starts as a window";
    resetShellState();
    Settings settings;
    settings.fullscreen = true;
    useSettings(settings);
    openProgramWindow();
    EXPECT_TRUE(fullscreen()) << "with --fullscreen the window starts filling the screen";
}

TEST_F(FullscreenTest, F11SwitchesBackAndForthAndTypesNothing) {
    openProgramWindow();
    drain();
    platformObserveDispatch(countKeys);
    f11Presses = 0;
    charactersTyped = 0;
    pressF11(KMOD_NONE, 0);
    EXPECT_TRUE(fullscreen()) << "F11 should make the window fill the screen";
    pressF11(KMOD_NONE, 1);
    EXPECT_TRUE(fullscreen()) << "a repeat of the held key should not switch again";
    pressF11(KMOD_NONE, 0);
    EXPECT_FALSE(fullscreen()) << "the second F11 should bring back the window";
    pressF11(KMOD_NUM, 0);
    EXPECT_TRUE(fullscreen()) << "Num Lock should not stop F11";
    EXPECT_EQ(f11Presses, 4) << "each F11 should reach the window procedure as VK_F11";
    EXPECT_EQ(charactersTyped, 0) << "F11 should type no character";
}

TEST_F(FullscreenTest, F11WithCtrlAltOrTheLogoKeyDoesNotSwitch) {
    openProgramWindow();
    drain();
    const Uint16 modifiers[] = {KMOD_LCTRL, KMOD_RCTRL, KMOD_LALT, KMOD_RALT, KMOD_LGUI, KMOD_RGUI};
    for (Uint16 mod : modifiers) {
        pressF11(mod, 0);
        EXPECT_FALSE(fullscreen()) << "modifier " << mod << " should not switch to fullscreen";
    }
    pressF11(KMOD_NONE, 0);
    EXPECT_TRUE(fullscreen()) << "F11 alone after those should still switch";
}

} // namespace
