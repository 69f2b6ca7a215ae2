#pragma once
// The stage of the hundred-player sprite tests: a headless director of one of the three design
// heights running a plain scene, a manual clock for TimeManager::RunTick, the sounds the hands
// play, and the card tables loaded once per process from a colour test sheet.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <memory>
#include <string>
#include <vector>

#include "ColourSheet.h"
#include "HeadlessDirector.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Scene.h"

namespace table100_test {

// Cells of the colour sheet (frames are drawn centred on a card's position).
constexpr int kCellW = 20;
constexpr int kCellH = 28;

// Loads the card tables from the colour sheet unless something loaded them already: seat s
// at (100 + 200 s, 200) for s = 1..4 and seat 0 at (380, 420), all at scale 1; the heap at
// (700, 100).
void ensureCardsLoaded();

class Table100Stage : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void open(int height);
    void close();
    // Adds a node to the scene and keeps a reference until the stage closes.
    template <class T>
    T* keep(T* node) {
        scene_->addChild(node);
        kept_.push_back(node);
        return node;
    }
    // Moves the clock to ms after the start of the test and draws a frame.
    void frameAt(int ms);
    support::PngImage shot(const std::string& name);
    engine::Color4B at(const support::PngImage& img, float x, float y) const {
        return img.atDesign(x, y, 960, float(height_));
    }
    // Whether the pixel at (x, y) shows the colour of card's cell.
    ::testing::AssertionResult shows(const support::PngImage& img, float x, float y, uint8_t card) const;
    ::testing::AssertionResult showsColour(const support::PngImage& img, float x, float y,
                                           const engine::Color4B& want) const;

    std::unique_ptr<support::TempDir> dir_;
    std::unique_ptr<support::HeadlessDirector> director_;
    engine::Scene* scene_ = nullptr;
    std::vector<engine::Ref*> kept_;
    std::vector<std::string> sounds_;
    timeval start_{1700000000, 0};
    timeval now_{1700000000, 0};
    int height_ = 540;
};

}  // namespace table100_test
