#pragma once
// Decodes a PNG for the screenshot checks.
#include "platform/sdl/Screenshot.h"

#include <glm/glm.hpp>

#include <string>

// An empty image when the file cannot be decoded.
platform::Image ReadPng(const std::string& path);

// The pixel at column x, row y counted from the top.
glm::ivec3 PixelAt(const platform::Image& image, int x, int y);
