#pragma once
// Reading a PNG back and checking pixels with a tolerance. Pixel (x, y) counts from the
// image's top-left corner, as the file stores it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Types.h"

namespace support {

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // false when the file cannot be read.
    bool load(const std::string& path);
    // Transparent black outside the image.
    engine::Color4B at(int x, int y) const;
    // Pixel at a design point (origin lower left) for a frame of this size and a design size.
    engine::Color4B atDesign(float x, float y, float designWidth, float designHeight) const;
};

// Every channel (alpha too) within tolerance.
bool colorNear(const engine::Color4B& a, const engine::Color4B& b, int tolerance);
// For EXPECT_TRUE: names the pixel and both colours on failure.
::testing::AssertionResult pixelNear(const PngImage& image, int x, int y, const engine::Color4B& expected,
                                     int tolerance = 8);
std::string describe(const engine::Color4B& c);

} // namespace support
