// A scripted run of the real program headless: WinMain on SDL's offscreen driver draws a
// thousand frames and more, with keys and resizes along the way, then water on the fire ends
// it by itself. Allocation counting (allocation_count.h) is on from the loop's first message.
#pragma once

struct ScriptedRun {
    int status = -1;          // WinMain's
    int framesDrawn = 0;      // paints dispatched
    int widthsSeen = 0;       // distinct client widths the frames saw, in a row (up to 4)
    bool waterPushed = false; // ESC was pressed once the frames were drawn
};

constexpr int ScriptedFrames = 1000;
// Frames after the last change of the run: what the steady state costs.
constexpr int SteadyFrom = 700, SteadyTo = 1000;

ScriptedRun runScriptedLoop();

// The frame being drawn, 1 for the loop's first; 0 before.
int scriptedFrame();
