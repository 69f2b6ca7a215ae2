// The side games' card faces: the first load (none without the section, then a real one), the
// 56 frames of a 700 x 400 sheet, both lookups as tables, and a second load that changes nothing.
// The loaded flag lives for the process, so each test loads the test sheet when nobody has.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ColourSheet.h"
#include "HeadlessDirector.h"
#include "SideGame/TigerPKCardSprite.h"
#include "TempDir.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

namespace {

// Gives each test its own director and a freshly written sheet. The faces themselves are static,
// so what one test loads is still there for the next.
class TigerFaces : public ::testing::Test {
protected:
    void SetUp() override {
        director_ = std::make_unique<support::HeadlessDirector>(960, 540);
        // Cells of 50 x 100 in 14 columns and 4 rows make the 700 x 400 sheet.
        sheet_ = support::writeColourSheet(dir_, "tiger.png", 50, 100, 0);
    }
    // Builds the nested dictionary that loadResource expects: a "PKCard" section holding the
    // sheet's file name.
    engine::ValueMap dictWith(const std::string& file) {
        engine::ValueMap section{{"TigerPKCardfilename", engine::Value(file)}};
        return engine::ValueMap{{"PKCard", engine::Value(section)}};
    }
    // Returns void because ASSERT_EQ can only be used in a function that does.
    void ensureLoaded() {
        if (TigerPKCardSprite::isLoaded()) return;
        engine::ValueMap dict = dictWith(sheet_);
        ASSERT_EQ(TigerPKCardSprite::loadResource(&dict, "PKCard"), 1);
    }
    // The cell a frame cuts, as (column, row from the top); (-1, -1) for none.
    static std::pair<int, int> cellOf(engine::Sprite* s) {
        if (!s) return {-1, -1};
        const engine::Rect& r = s->getTextureRect();
        // Whole divisions by the cell size: a frame that starts at (650, 200) is column 13, row 2.
        return {int(r.origin.x) / 50, int(r.origin.y) / 100};
    }

    // Declared first and so destroyed last: the director is gone before the directory with the
    // sheet is removed.
    support::TempDir dir_;
    std::unique_ptr<support::HeadlessDirector> director_;
    std::string sheet_;
};

TEST_F(TigerFaces, NoSectionAnswersZeroAndALaterCallLoads) {
    // The case needs a process in which nothing has been loaded yet, so it is skipped when another
    // test came first.
    if (TigerPKCardSprite::isLoaded()) GTEST_SKIP() << "the sheet was loaded earlier in this process";
    engine::ValueMap empty;
    EXPECT_EQ(TigerPKCardSprite::loadResource(&empty, "PKCard"), 0);
    // A failed load must leave the flag unset, or the later call with a real section would be
    // ignored.
    EXPECT_FALSE(TigerPKCardSprite::isLoaded());
    EXPECT_EQ(TigerPKCardSprite::getFaceSpr(0x11), nullptr);
    engine::ValueMap dict = dictWith(sheet_);
    EXPECT_EQ(TigerPKCardSprite::loadResource(&dict, "PKCard"), 1);
    EXPECT_TRUE(TigerPKCardSprite::isLoaded());
    EXPECT_NE(TigerPKCardSprite::getFaceSpr(0x11), nullptr);
}

TEST_F(TigerFaces, SheetIsCutIntoFiftySixFramesAnchoredAtTheCorner) {
    ensureLoaded();
    for (int i = 0; i < TigerPKCardSprite::kFrameCount; ++i) {
        engine::Sprite* s = TigerPKCardSprite::frameAt(i);
        ASSERT_NE(s, nullptr) << i;
        // Frames run along the rows: frame 20 is column 20 % 14 = 6 in row 20 / 14 = 1.
        EXPECT_EQ(cellOf(s), std::make_pair(i % 14, i / 14)) << i;
        EXPECT_EQ(s->getTextureRect().size, engine::Size(50, 100));
        EXPECT_EQ(s->getAnchorPoint(), engine::Vec2(0, 0));
    }
    // 56 is one past the last frame, 55.
    EXPECT_EQ(TigerPKCardSprite::frameAt(56), nullptr);
}

struct Lookup {
    const char* name;
    bool second;  // getFaceSpr2
    uint8_t card;
    int column, row;  // -1: nothing
};

class TigerLookup : public TigerFaces, public ::testing::WithParamInterface<Lookup> {};

TEST_P(TigerLookup, FindsItsCell) {
    ensureLoaded();
    const Lookup& c = GetParam();
    engine::Sprite* s = c.second ? TigerPKCardSprite::getFaceSpr2(c.card) : TigerPKCardSprite::getFaceSpr(c.card);
    EXPECT_EQ(cellOf(s), std::make_pair(c.column, c.row));
}

// For ordinary cards the row is 3 minus the low nibble. getFaceSpr takes the column from the high
// nibble plus one, modulo 13: 0xC2 gives 13 % 13 = 0 and row 1, 0xB1 gives 12 and row 2.
// getFaceSpr2 uses the high nibble as it is, so 0x91 is column 9. Column 13 holds the specials,
// and 0x00 is one of them for the first lookup but a plain card for the second.
const Lookup kLookups[] = {
    {"NoCardIsTheBottomSpecial", false, 0x00, 13, 3},
    {"CardBackByteIsTheBottomSpecial", false, 0xFF, 13, 3},
    {"PointFourteenIsRowOne", false, 0xE0, 13, 1},
    {"PointFifteenIsRowZero", false, 0xF2, 13, 0},
    {"SuitFifteenIsTheBackWhateverThePoint", false, 0x1F, 13, 2},
    {"SuitFourIsNothing", false, 0x14, -1, -1},
    {"AceOfSuitTwoIsColumnZeroRowOne", false, 0xC2, 0, 1},
    {"TwoOfSuitZeroIsColumnOneBottomRow", false, 0xD0, 1, 3},
    {"ThreeOfSuitThreeIsColumnTwoTopRow", false, 0x13, 2, 0},
    {"KingOfSuitOneIsColumnTwelve", false, 0xB1, 12, 2},
    {"SlotAceOfSuitZeroIsAValidCard", true, 0x00, 0, 3},
    {"SlotKingOfSuitThree", true, 0xC3, 12, 0},
    {"SlotTenOfSuitOne", true, 0x91, 9, 2},
    {"SlotColumnThirteenIsTheSpecials", true, 0xD2, 13, 1},
    {"SlotHighNibbleFourteenIsNothing", true, 0xE0, -1, -1},
    {"SlotSuitFourIsNothing", true, 0x24, -1, -1},
};
// The entry's name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Faces, TigerLookup, ::testing::ValuesIn(kLookups),
                         [](const ::testing::TestParamInfo<Lookup>& i) { return std::string(i.param.name); });

TEST_F(TigerFaces, SecondLoadWithAnyKeyChangesNothing) {
    ensureLoaded();
    engine::Sprite* before = TigerPKCardSprite::frameAt(20);
    support::TempDir other;
    // Cells of 30 x 30 differ from the loaded sheet, so a reload would show in the frame size
    // checked at the end.
    std::string sheet = support::writeColourSheet(other, "other.png", 30, 30, 1);
    engine::ValueMap dict = dictWith(sheet);
    EXPECT_EQ(TigerPKCardSprite::loadResource(&dict, "PKCard"), 1);
    engine::ValueMap empty;
    // Once a sheet is loaded the answer is 1 even without a section, where a first call would
    // answer 0.
    EXPECT_EQ(TigerPKCardSprite::loadResource(&empty, "nothing"), 1);
    EXPECT_EQ(TigerPKCardSprite::frameAt(20), before);
    EXPECT_EQ(TigerPKCardSprite::frameAt(20)->getTextureRect().size, engine::Size(50, 100));
}

}  // namespace
