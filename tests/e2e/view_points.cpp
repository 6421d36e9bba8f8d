// Prints where the start-up view puts the logs and the fire in a client area of WIDTHxHEIGHT
// (default 640x480), in pixels from the top left, so that screenshots of the running program
// can be checked. Usage: view_points [WIDTHxHEIGHT]
#include <cstdio>

#include "render/view_volume.h"
#include "scene/camera.h"
#include "scene/scene_state.h"

namespace {

int pictureWidth = 640;
int pictureHeight = 480;

void print(const char* name, const Vector& world) {
    // At the start the camera has not turned: view space is world space.
    ScreenVertex s = projectPoint(world);
    // The renderer's aspect ratio is a float (640x480 gives a hair above 4:3).
    const ViewVolume v = viewVolumeFor(float(double(pictureWidth) / double(pictureHeight)));
    double px = (double(s.x) - v.left) / (v.right - v.left) * pictureWidth;
    double py = (v.top - double(s.y)) / (v.top - v.bottom) * pictureHeight;
    std::printf("%s %d %d\n", name, int(px), int(py));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && (std::sscanf(argv[1], "%dx%d", &pictureWidth, &pictureHeight) != 2 ||
                     pictureWidth <= 0 || pictureHeight <= 0)) {
        std::fprintf(stderr, "usage: view_points [WIDTHxHEIGHT]\n");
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
