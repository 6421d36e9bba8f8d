// Prints where the start-up view puts the logs and the fire in a 640x480 client area, in
// pixels from the top left, so that screenshots of the running program can be checked.
#include <cstdio>

#include "scene/camera.h"
#include "scene/scene_state.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

void print(const char* name, const Vector& world) {
    // At the start the camera has not turned: view space is world space.
    ScreenVertex s = projectPoint(world);
    double ratio = double(float(double(Width) / double(Height))); // wider than 4:3 by a hair
    double px = (double(s.x) + ratio) / (2.0 * ratio) * Width;
    double py = (1.0 - double(s.y)) / 2.0 * Height;
    std::printf("%s %d %d\n", name, int(px), int(py));
}

} // namespace

int main() {
    resetScene();
    const char* names[LogCount][2] = {
        {"log0_a", "log0_b"}, {"log1_a", "log1_b"}, {"log2_a", "log2_b"}};
    for (int i = 0; i < LogCount; ++i) {
        // Near both ends of each log's centre line, away from the flames over the middle.
        print(names[i][0], logs[i].start + logs[i].axis * 0.08f);
        print(names[i][1], logs[i].start + logs[i].axis * 0.92f);
    }
    print("flames", fireCenter + Vector(0.0f, 0.0f, 0.4f));
    print("sky", fireCenter + Vector(0.0f, 0.0f, 3.5f));
    return 0;
}
