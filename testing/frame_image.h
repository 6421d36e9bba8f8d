// An RGB picture of the colour buffer: read back from OpenGL, written to and read from PNG
// files with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rows bottom to top, as OpenGL stores them; three bytes per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    uint8_t* at(int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; }
    int red(int x, int y) const { return at(x, y)[0]; }
    int green(int x, int y) const { return at(x, y)[1]; }
    int blue(int x, int y) const { return at(x, y)[2]; }
    bool black(int x, int y) const { return red(x, y) == 0 && green(x, y) == 0 && blue(x, y) == 0; }
};

// The lower-left width x height pixels of the current read buffer (the back buffer of a
// double-buffered context, until it is swapped).
Image readColorBuffer(int width, int height);

// 8-bit RGB PNG, top row first; false when the file cannot be written.
bool writePng(const Image& image, const std::string& path);

// Reads a PNG as 8-bit RGB (grey expanded); false with `error` set when the file is missing or
// not a PNG.
bool readPng(const std::string& path, Image& image, std::string& error);
