// The scene's share of a frame: the scene clock, the scaled step added to it, the clock kept
// small, then updateScene with the new time. Needs no OpenGL, so a long run of the clocks can
// be replayed without a window.
#pragma once

extern float sceneTime; // scaled scene time handed to updateScene
extern float timeScale; // multiplier on each frame's time step

// Once the scene clock reaches SceneClockLimit seconds it is moved back, with the emission
// clock, by a whole multiple of SceneClockRebase, so that it stays below the limit. Between 16
// and 32 s a float steps by 1/524288 s, far below a frame even at thousands of frames a second.
constexpr float SceneClockLimit = 32.0f;
constexpr float SceneClockRebase = 16.0f;

// Advances sceneTime by delta * timeScale and steps the scene to it.
void stepScene(float delta);

// The scene clock as the program is loaded: sceneTime and timeScale 0.
void resetSceneClock();
