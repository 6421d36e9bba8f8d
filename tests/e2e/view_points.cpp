// Prints where the start-up view puts the logs and the fire in a client area of 640x480 (or
// WIDTH HEIGHT from the command line, 4:3 or wider), in pixels from the top left, so that
// screenshots of the running program can be checked.
#include <cstdio>
#include <cstdlib>

#include "scene/camera.h"
#include "scene/scene_state.h"

namespace {

int pictureWidth = 640;
int pictureHeight = 480;

void print(const char* name, const Vector& world) {
    // At the start the camera has not turned: view space is world space.
    ScreenVertex s = projectPoint(world);
    // The renderer's aspect ratio, a float: 640x480 and 1024x768 give a hair above 4:3.
    double ratio = double(float(double(pictureWidth) / double(pictureHeight)));
    double px = (double(s.x) + ratio) / (2.0 * ratio) * pictureWidth;
    double py = (1.0 - double(s.y)) / 2.0 * pictureHeight;
    std::printf("%s %d %d\n", name, int(px), int(py));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        pictureWidth = std::atoi(argv[1]);
        pictureHeight = std::atoi(argv[2]);
    }
    if (pictureWidth <= 0 || pictureHeight <= 0 || pictureWidth * 3 < pictureHeight * 4) {
        std::fprintf(stderr, "usage: view_points [WIDTH HEIGHT], 4:3 or wider\n");
        return 2;
    }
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
