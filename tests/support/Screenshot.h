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
// The same for a design point (origin lower left) of a frame of the image's size.
::testing::AssertionResult designPixelNear(const PngImage& image, float x, float y, float designWidth,
                                           float designHeight, const engine::Color4B& expected, int tolerance);
std::string describe(const engine::Color4B& c);

// With BULL_SHOT_DIR set, a copy of the file at path is kept there under name, for a look.
void keepShot(const std::string& path, const std::string& name);

// A screenshot of the director's frame saved at path and read back (failures are test
// failures); kept under keepName when asked.
template <class Director>
PngImage shoot(const Director& director, const std::string& path, const std::string& keepName = "") {
    EXPECT_TRUE(director.screenshot(path)) << path;
    if (!keepName.empty()) keepShot(path, keepName);
    PngImage image;
    EXPECT_TRUE(image.load(path)) << path;
    return image;
}

} // namespace support
