#pragma once
// The stage the card sprites are drawn on (a headless director of one of the three design
// heights with a plain scene) and the layout section that names a test sheet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColourSheet.h"
#include "HeadlessDirector.h"
#include "Table/PKCardSprite.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "engine/Scene.h"
#include "engine/Value.h"

namespace table_test {

using support::cellColour;
using support::expectedCell;
using support::writeColourSheet;

// A "PKCard"-like section: the sheet and, for each given seat, hand and out placements made
// from the seat number (hand at (100 + seat, 200 + seat), interval 10 + seat, scale 0.25 x (seat
// + 1); out at (300 + seat, 400 + seat), interval 30 + seat, scale 0.5).
engine::ValueMap cardSection(const std::string& sheet, const std::vector<int>& seats);

// Clears the loaded mark and loads section name of dict.
int reload(engine::ValueMap& dict, const char* name);

class CardStage : public ::testing::Test {
protected:
    void SetUp() override { open(540); }
    void TearDown() override { close(); }

    // A fresh director of 960 x height (design the same) running a plain scene.
    void open(int height);
    void close();
    // A card sprite on the scene at a point (kept until the stage closes).
    PKCardSprite* place(uint8_t card, float x, float y, float scale = 1);
    // Draws a frame and reads it back.
    support::PngImage shot(const std::string& name);
    // The pixel at a design point.
    engine::Color4B at(const support::PngImage& image, float x, float y) const {
        return image.atDesign(x, y, 960, float(height_));
    }

    std::unique_ptr<support::TempDir> dir_;
    std::unique_ptr<support::HeadlessDirector> director_;
    engine::Scene* scene_ = nullptr;
    std::vector<PKCardSprite*> cards_;
    int height_ = 540;
};

}  // namespace table_test
