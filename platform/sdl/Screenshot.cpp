/*
 * Reads the current frame back from OpenGL and stores it as a PNG. Pixels go from the GL read
 * buffer into an Image, are encoded by stb_image_write, and reach the disk chunk by chunk through
 * a callback. The file takes its final name only once encoding, writing and closing have all
 * succeeded.
 */
#include "platform/sdl/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // private to this file, so no other copy of stb_image_write can clash
#include <stb_image_write.h>

#include "platform/sdl/Gl.h"
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace platform {

Image ReadFramePixels(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // No padding between rows, so each takes exactly `row` bytes; an alignment of 8 would pad odd
    // widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first: with height 3, output row 0 comes from row 2.
        const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y));
        std::copy_n(from, row, image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // a window has no meaningful alpha
    return image;
}

namespace {

struct PngSink {
    std::FILE* file;
    bool failed = false;
    int error = 0;
};

// The callback cannot return an error to stb, so the sink remembers the first one and later chunks
// are dropped.
void WriteChunk(void* context, void* data, int size) {
    auto* sink = static_cast<PngSink*>(context);
    if (sink->failed) return;
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size)) {
        sink->failed = true;
        sink->error = errno;
    }
}

}  // namespace

bool SavePng(const Image& image, const std::string& path, std::string& error) {
    auto fail = [&](std::string_view why) {
        error = fmt::format("Cannot save screenshot {}: {}", path, why);
        return false;
    };
    if (image.width <= 0 || image.height <= 0) return fail("the image is empty");
    // stb gets no buffer length and would read past a short one; 2 x 3 pixels need 24 bytes.
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return fail("pixel data does not match the image size");

    const std::string temporary = path + ".part";
    PngSink sink{std::fopen(temporary.c_str(), "wb")};
    if (!sink.file) return fail(std::strerror(errno));
    const bool encoded = stbi_write_png_to_func(&WriteChunk, &sink, image.width, image.height, 4, image.rgba.data(),
                                                image.width * 4) != 0;
    // Closing flushes buffered bytes, so a full disk may only show here.
    const bool closed = std::fclose(sink.file) == 0;
    // Kept now because std::remove may overwrite errno.
    const int closeError = errno;
    if (!encoded || sink.failed || !closed) {
        std::remove(temporary.c_str());
        if (!encoded) return fail("PNG encoding failed");
        return fail(std::strerror(sink.failed ? sink.error : closeError));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        std::remove(temporary.c_str());
        return fail(std::strerror(renameError));
    }
    return true;
}

// A size of zero or less yields an empty Image, which SavePng refuses.
bool SaveScreenshot(const std::string& path, int width, int height, std::string& error) {
    return SavePng(ReadFramePixels(width, height), path, error);
}

}  // namespace platform
