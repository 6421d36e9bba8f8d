// Colour-buffer read-back and PNG files through libpng.
#include "testing/frame_image.h"

#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>

// Moves pictures between the OpenGL read buffer, an Image in memory and PNG files. Both PNG
// functions reverse the row order, so row 0 of an Image is the bottom row whichever way it was
// filled. Failures of the PNG functions come back as false, with files and libpng structures
// released on the way out.
Image readColorBuffer(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(size_t(width) * size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
    return image;
}

bool writePng(const Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports a later write error by jumping back to this setjmp, which then returns
    // non-zero and runs the clean-up. The null tests must come first, since png_jmpbuf needs a
    // valid png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG rows run top to bottom, OpenGL's bottom to top.
    for (int y = image.height - 1; y >= 0; --y) {
        png_write_row(png, image.at(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(file) == 0;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, which therefore has to be set first.
    std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, topDown.data(), 0, nullptr) == 0) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(topDown.size());
    const size_t row = size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        // With height 4, row 0 of the image comes from file row 3.
        const uint8_t* from = &topDown[size_t(image.height - 1 - y) * row];
        std::copy(from, from + row, image.at(0, y));
    }
    return true;
}
