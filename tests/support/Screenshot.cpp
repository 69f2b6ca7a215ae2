/*
 * Loads an image as four bytes per pixel, row after row, and compares single pixels. The two
 * assertion helpers fetch a pixel through at() or atDesign(), judge it with colorNear() and use
 * describe() for the failure text. keepShot() stands apart and only copies a file.
 */
#include "Screenshot.h"

#include <cstdlib>
#include <filesystem>

#include <cmath>
#include <cstdlib>

#include "engine/Texture.h"

namespace support {

bool PngImage::load(const std::string& path) {
    // Dropped first, so a reused object does not go into a new load with the old picture.
    width = height = 0;
    rgba.clear();
    return engine::loadImageRGBA(path, rgba, width, height);
}

engine::Color4B PngImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color4B(0, 0, 0, 0);
    // The offset is computed in size_t to avoid int overflow. In an image 100 wide, pixel (3, 2)
    // starts at byte (2 * 100 + 3) * 4 = 812.
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

engine::Color4B PngImage::atDesign(float x, float y, float designWidth, float designHeight) const {
    float sx = float(width) / designWidth, sy = float(height) / designHeight;
    // Flips y and scales. With an 800x480 design and a 1600x960 image, (100, 470) becomes column
    // 200, row 20. floor() sends slightly negative results to -1, outside the image, where a plain
    // cast would give 0.
    return at(int(std::floor(x * sx)), int(std::floor((designHeight - y) * sy)));
}

bool colorNear(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance && std::abs(int(a.a) - int(b.a)) <= tolerance;
}

std::string describe(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

::testing::AssertionResult pixelNear(const PngImage& image, int x, int y, const engine::Color4B& expected,
                                     int tolerance) {
    engine::Color4B got = image.at(x, y);
    if (colorNear(got, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << describe(got) << ", expected "
                                         << describe(expected) << " within " << tolerance;
}

::testing::AssertionResult designPixelNear(const PngImage& image, float x, float y, float designWidth,
                                           float designHeight, const engine::Color4B& expected, int tolerance) {
    engine::Color4B got = image.atDesign(x, y, designWidth, designHeight);
    if (colorNear(got, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << describe(got) << " instead of "
                                         << describe(expected);
}

void keepShot(const std::string& path, const std::string& name) {
    const char* keep = std::getenv("BULL_SHOT_DIR");
    if (!keep || !*keep) return;
    // The overload taking an error code does not throw on a file error, so a failed copy leaves
    // the test's result alone.
    std::error_code ignored;
    std::filesystem::copy_file(path, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing,
                               ignored);
}

} // namespace support
