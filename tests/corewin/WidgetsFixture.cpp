/*
 * Paints flat and striped test pictures, puts windows under the running scene's UI manager and
 * reads drawn frames back as images. A window given to add is retained and remembered, so the
 * destructor can take it out of the manager and drop that reference. shot lets a frame pass before
 * it captures, and at then looks up single pixels of the capture in design points.
 */
#include "WidgetsFixture.h"

#include <cstdlib>
#include <fstream>

#include "GameScene.h"
#include "LUIManager.h"
#include "engine/Texture.h"

namespace corewin_test {

// Digits 0 to 9 keep every channel within a byte: digit 3 gives (75, 190, 60), digit 9 gives (225,
// 70, 60).
engine::Color4B digitColour(int digit) {
    return engine::Color4B(static_cast<uint8_t>(25 * digit), static_cast<uint8_t>(250 - 20 * digit),
                           static_cast<uint8_t>(digit % 2 ? 60 : 200), 255);
}

WidgetsTest::~WidgetsTest() {
    LUIManager* manager = scene()->getUIManager();
    for (LControl* window : added_) {
        // The test may have taken the window out already; the reference held since add keeps the
        // pointer valid here.
        if (manager->hasControl(window)) manager->delControl(window);
        window->release();
    }
}

std::string WidgetsTest::solid(const std::string& name, int w, int h, const engine::Color4B& c) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    std::string path = dir_.file(name);
    EXPECT_TRUE(engine::savePNG(path, rgba.data(), w, h)) << path;
    return path;
}

std::string WidgetsTest::digitStrip(int cellW, int cellH) {
    const int w = cellW * 10;
    std::vector<uint8_t> rgba(size_t(w) * size_t(cellH) * 4);
    for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division turns the column into a digit: with cellW 8, x 17 lies in cell 2.
            engine::Color4B c = digitColour(x / cellW);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::string path = dir_.file("digits.png");
    EXPECT_TRUE(engine::savePNG(path, rgba.data(), w, cellH));
    return path;
}

void WidgetsTest::add(LControl* window) {
    window->retain();
    added_.push_back(window);
    scene()->getUIManager()->addControl(window);
}

support::PngImage WidgetsTest::shot(const std::string& name, int ms) {
    frame(ms);
    return support::shoot(*director_, dir_.file(name + ".png"), name + ".png");
}

engine::Color4B WidgetsTest::at(const support::PngImage& image, float x, float y) const {
    return image.atDesign(x, y, 960, height_);
}

} // namespace corewin_test
