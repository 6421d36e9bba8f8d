// Whole frames of the fire, drawn by emberlet-render-frame on Mesa's software renderer, compared
// with the stored pictures in tests/golden/ within a small per-pixel tolerance.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "testing/frame_image.h"

namespace {

// The rasteriser the stored pictures were drawn with. Another one is still compared, and a
// failure then says that the difference may be the rasteriser's.
const char ReferenceRenderer[] = "llvmpipe (LLVM 15.0.6, 256 bits)";
const char ReferenceVersion[] = "4.5 (Compatibility Profile) Mesa 22.3.6";

// A pixel matches when no channel differs by more than this many levels ...
const int ChannelTolerance = 2;
// ... and a frame matches when no more than this many pixels do not.
const int OutlierAllowance = 8;

const char Size[] = "320x240";

struct GoldenFrame {
    const char* name;      // tests/golden/<name>.png
    const char* arguments; // for emberlet-render-frame
};

const GoldenFrame Frames[] = {
    // Five seconds at 60 frames a second: the fire at its steady three hundred flames.
    {"still", "--frames 300"},
    // The same fire seen from a quarter turn round it.
    {"quarter_turn", "--frames 300 --angle 1.5707963"},
    // ESC at five seconds, then one and a half seconds of dying fire: logs and a faint glow.
    {"after_escape", "--frames 390 --escape-at 300"},
};

void PrintTo(const GoldenFrame& frame, std::ostream* out) {
    *out << frame.name << " (" << frame.arguments << ")";
}

std::filesystem::path artifactDir() {
    const char* dir = std::getenv("EMBERLET_ARTIFACTS");
    std::filesystem::path folder = dir != nullptr && *dir != '\0' ? dir : "artifacts";
    folder /= "golden";
    std::filesystem::create_directories(folder);
    return folder;
}

struct ToolRun {
    int status = -1;
    std::string output;
    std::string renderer;
    std::string version;
};

// The rest of the output line that starts with `key`, or "".
std::string lineValue(const std::string& output, const std::string& key) {
    const std::string text = "\n" + output;
    const size_t at = text.find("\n" + key);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + 1 + key.size();
    return text.substr(start, text.find('\n', start) - start);
}

ToolRun runTool(const std::string& arguments) {
    // The software rasteriser, whatever GPU the machine has, with no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    ToolRun run;
    const std::string command = std::string(RENDER_FRAME_TOOL) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        run.output = "cannot start " + command;
        return run;
    }
    char buffer[512];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, count);
    }
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.renderer = lineValue(run.output, "renderer: ");
    run.version = lineValue(run.output, "version: ");
    return run;
}

struct Comparison {
    int outliers = 0; // pixels with a channel beyond the tolerance
    int worst = 0;    // the largest difference of any channel
    int worstX = 0;   // where it is, in PNG coordinates (top row 0)
    int worstY = 0;
    Image difference; // per channel |actual - expected| x 16, clipped
};

Comparison compare(const Image& actual, const Image& expected) {
    Comparison result;
    result.difference = actual;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const uint8_t* a = actual.at(x, y);
            const uint8_t* e = expected.at(x, y);
            uint8_t* d = result.difference.at(x, y);
            int largest = 0;
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(int(a[c]) - int(e[c]));
                largest = std::max(largest, delta);
                d[c] = uint8_t(std::min(255, delta * 16));
            }
            if (largest > ChannelTolerance) {
                ++result.outliers;
            }
            if (largest > result.worst) {
                result.worst = largest;
                result.worstX = x;
                result.worstY = actual.height - 1 - y;
            }
        }
    }
    return result;
}

class GoldenImage : public ::testing::TestWithParam<GoldenFrame> {};

TEST_P(GoldenImage, MatchesTheStoredPicture) {
    const GoldenFrame& frame = GetParam();
    const std::filesystem::path folder = artifactDir();
    const std::string actualPath = (folder / (std::string(frame.name) + "_actual.png")).string();
    const std::string goldenPath = std::string(GOLDEN_DIR) + "/" + frame.name + ".png";

    const ToolRun run =
        runTool(std::string("--size ") + Size + " " + frame.arguments + " " + actualPath);
    ASSERT_EQ(run.status, 0) << "expected emberlet-render-frame to succeed; it said:\n"
                             << run.output;
    std::printf("rasteriser: %s, %s\n", run.renderer.c_str(), run.version.c_str());
    RecordProperty("renderer", run.renderer);
    RecordProperty("version", run.version);
    const bool reference = run.renderer == ReferenceRenderer && run.version == ReferenceVersion;
    const std::string rasteriserNote =
        reference ? std::string()
                  : "\nnote: drawn by " + run.renderer + ", " + run.version +
                        "; the stored pictures come from " + ReferenceRenderer + ", " +
                        ReferenceVersion + ", so the difference may be the rasteriser's";

    Image actual;
    std::string error;
    ASSERT_TRUE(readPng(actualPath, actual, error)) << error;

    const char* update = std::getenv("EMBERLET_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writePng(actual, goldenPath)) << "expected to write " << goldenPath;
        std::printf("stored %s%s\n", goldenPath.c_str(),
                    reference ? "" : "; record this rasteriser in golden_test.cpp");
        return;
    }

    Image expected;
    ASSERT_TRUE(readPng(goldenPath, expected, error))
        << error << "\n(EMBERLET_UPDATE_GOLDEN=1 stores the frames this build draws)";
    ASSERT_EQ(actual.width, expected.width) << "expected the stored picture's width";
    ASSERT_EQ(actual.height, expected.height) << "expected the stored picture's height";

    const Comparison result = compare(actual, expected);
    if (result.outliers > OutlierAllowance) {
        const std::string differencePath =
            (folder / (std::string(frame.name) + "_difference.png")).string();
        writePng(result.difference, differencePath);
        ADD_FAILURE() << frame.name << " (" << frame.arguments << "): expected at most "
                      << OutlierAllowance << " pixels more than " << ChannelTolerance
                      << " levels from " << goldenPath << ", found " << result.outliers
                      << "; the largest difference is " << result.worst << " levels at ("
                      << result.worstX << ", " << result.worstY << ")\nframe drawn: " << actualPath
                      << "\ndifference x16: " << differencePath << rasteriserNote;
    } else {
        std::filesystem::remove(actualPath);
    }
}

INSTANTIATE_TEST_SUITE_P(Fire, GoldenImage, ::testing::ValuesIn(Frames),
                         [](const ::testing::TestParamInfo<GoldenFrame>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
