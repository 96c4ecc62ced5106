#pragma once
// Reading back the frame being drawn and saving it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes per pixel
};

// The current read buffer (the back buffer, so call it after drawing and before
// Window::SwapBuffers), turned top row first and fully opaque.
Image ReadFramePixels(int width, int height);

// Writes through a temporary file beside `path`, so a failed save leaves any earlier file
// intact. On failure returns false and sets `error` to one line naming the file and why.
bool SavePng(const Image& image, const std::string& path, std::string& error);

// ReadFramePixels + SavePng.
bool SaveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace platform
