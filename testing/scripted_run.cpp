// The scripted run: the frames drawn so far decide which keys and resizes come next.
#include "testing/scripted_run.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "app/win_main.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"
#include "render/frame_inputs.h"
#include "testing/allocation_count.h"
#include "testing/shell_state.h"

namespace {

// The title is set once a second: the run lasts long enough for it to change twice.
constexpr float LeastSeconds = 2.2f;

ScriptedRun run;
std::atomic<int> currentFrame{0};
int32_t lastWidth = -1;

void pushKey(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event = keyDownEvent(mainWindow, key, scancode);
    SDL_PushEvent(&event);
}

void resize(int width, int height) {
    SDL_SetWindowSize(SDL_GetWindowFromID(platformWindowId(mainWindow)), width, height);
}

// Called with every message the loop dispatches, between its passes: the first one starts the
// count.
void drive(const MSG* message) {
    startAllocationCounting();
    if (message->message != WM_PAINT) {
        return;
    }
    const int frame = ++run.framesDrawn;
    currentFrame.store(frame);
    switch (frame) {
    case 100:
        pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); // the camera turns: meshes rebuilt every frame
        break;
    case 200:
        resize(800, 450); // wider than 4:3
        break;
    case 300:
        pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); // pause
        pushKey(SDLK_q, SDL_SCANCODE_Q);           // a key that is no command
        break;
    case 400:
        pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); // resume
        resize(400, 600);                          // narrower than 4:3
        break;
    case 600:
        resize(640, 480);
        pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); // the camera stops
        break;
    default:
        break;
    }
    if (run.widthsSeen < 4 && clientWidth != lastWidth) {
        ++run.widthsSeen;
        lastWidth = clientWidth;
    }
    // Water on the fire once the thousand frames are drawn: the program then ends by itself.
    if (!run.waterPushed && frame >= ScriptedFrames && elapsed >= LeastSeconds) {
        pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        run.waterPushed = true;
    }
}

} // namespace

ScriptedRun runScriptedLoop() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    run = ScriptedRun{};
    currentFrame.store(0);
    lastWidth = -1;
    platformSetMessageBoxAnswer(IDOK);
    platformObserveDispatch(drive);
    static char commandLine[] = "";
    run.status = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    stopAllocationCounting();
    platformObserveDispatch(nullptr);
    platformSetMessageBoxAnswer(0);
    return run;
}

int scriptedFrame() {
    return currentFrame.load();
}
