/*
 * Decodes a PNG through stb_image into four bytes per pixel and reads single pixels back, dropping
 * alpha.
 */
#include "png_reader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

platform::Image ReadPng(const std::string& path) {
    platform::Image image;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels) return {};
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    stbi_image_free(pixels);
    return image;
}

glm::ivec3 PixelAt(const platform::Image& image, int x, int y) {
    // x and y must lie inside the image. At width 2, pixel (1, 2) starts at byte (2 * 2 + 1) * 4 =
    // 20.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}
