// Real pixels at the three design heights: every card byte draws the cell of the sheet it
// names, on a test sheet of one colour per cell and on the committed sheet with the
// committed layouts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CardSheet.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using namespace table_test;
using engine::Color4B;

namespace {

// One run of the suite: the stage height, the layout committed for it, and the y of seat 0's hand
// in that layout, the one expected y that is not computed from the height.
struct Height {
    int height;
    const char* plist;
    int seat0Y;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Height.
void PrintTo(const Height& h, std::ostream* os) { *os << h.plist; }

class CardPixels : public CardStage, public ::testing::WithParamInterface<Height> {
protected:
    // Replaces the base SetUp, so the stage is opened once, at the height under test and not at
    // 540.
    void SetUp() override { open(GetParam().height); }
};

TEST_P(CardPixels, EveryByteDrawsItsOwnCell) {
    std::string sheet = writeColourSheet(*dir_, "colours.png", 30, 24, 0);
    engine::ValueMap dict{{"PKCard", engine::Value(cardSection(sheet, {0}))}};
    ASSERT_EQ(reload(dict, "PKCard"), 1);
    // 16 x 16 cards, 40 x 30 apart.
    auto origin = [](int b) { return engine::Vec2(20.f + (b % 16) * 40, 20.f + (b / 16) * 30); };
    // Cells are 30 x 24, so black gaps separate the cards. Byte 0x53 (83) lands in column 3, row
    // 5, at (140, 170). The top row ends at y 494, which still fits the lowest stage of 540.
    for (int b = 0; b < 256; ++b) place(static_cast<uint8_t>(b), origin(b).x, origin(b).y);
    support::PngImage img = shot("bytes.png");
    int wrong = 0;
    for (int b = 0; b < 256; ++b) {
        int column = 0, row = 0;
        // A byte without a cell keeps this background black, so the test also proves that such a
        // byte draws nothing.
        Color4B want(0, 0, 0, 255);
        if (expectedCell(static_cast<uint8_t>(b), column, row)) want = cellColour(column, row, 0);
        // Centre and near the lower-left corner of the card.
        for (const engine::Vec2& d : {engine::Vec2(15, 12), engine::Vec2(2, 2), engine::Vec2(27, 21)}) {
            Color4B got = at(img, origin(b).x + d.x, origin(b).y + d.y);
            if (!support::colorNear(got, want, 4)) {
                // Counts every mismatch but prints only the first nine; the total is judged after
                // the loop.
                if (++wrong < 10)
                    ADD_FAILURE() << "byte " << b << " at +" << d.x << "," << d.y << ": " << support::describe(got)
                                  << " want " << support::describe(want);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(CardPixels, CommittedSheetAndLayout) {
    const Height& h = GetParam();
    engine::ValueMap layout =
        engine::loadPlistDictionary(engine::FileUtils::getInstance()->fullPathForFilename(h.plist));
    // The checks below read the static placements and cell size that this load fills, so a failed
    // load must end the test here.
    ASSERT_EQ(reload(layout, "PKCard"), 1);
    const float H = float(h.height);
    // Expected hands by seat. At height 540, seats 1 and 4 are at y 230 (270 - 40) and seats 2 and
    // 3 at y 390 (540 - 150).
    struct {
        engine::Vec2 point;
        int interval;
        float scale;
    } hands[5] = {{{480, float(h.seat0Y)}, 40, 1.f},
                  {{830, H / 2 - 40}, 20, 0.5f},
                  {{690, H - 150}, 20, 0.5f},
                  {{270, H - 150}, 20, 0.5f},
                  {{130, H / 2 - 40}, 20, 0.5f}};
    for (uint8_t seat = 0; seat < 5; ++seat) {
        CARDPOSDEF pos = PKCardSprite::getHandPos(seat);
        EXPECT_EQ(pos.point, hands[seat].point) << int(seat);
        EXPECT_EQ(pos.interval, hands[seat].interval) << int(seat);
        EXPECT_FLOAT_EQ(pos.scale, hands[seat].scale) << int(seat);
        // Only presence is checked for the out placement: a seat that was never read has scale 0.
        EXPECT_GT(PKCardSprite::getOutPos(seat).scale, 0.f) << int(seat);
    }

    engine::Texture* sheet = engine::TextureCache::getInstance()->addImage("pic/pkcard.png");
    ASSERT_NE(sheet, nullptr);
    const engine::Size cell = PKCardSprite::getOrignSize();
    // The sheet is 14 cells across and 4 down. The integer division drops any remainder before the
    // conversion to float.
    ASSERT_EQ(cell, engine::Size(float(sheet->getPixelsWide() / 14), float(sheet->getPixelsHigh() / 4)));
    const int cw = int(cell.width), ch = int(cell.height);
    // Whole cells only: a cell of 80 x 120 would give 12 per row and, at height 540, 4 rows, so 48
    // per screen.
    const int perRow = 960 / cw, perScreen = perRow * (h.height / ch);
    // With 0 per screen the loop below would never advance.
    ASSERT_GT(perScreen, 0);

    // Every byte that shows a card, a screenful at a time, compared with its cell of the sheet.
    std::vector<int> bytes;
    for (int b = 0; b < 256; ++b) {
        int column, row;
        if (expectedCell(static_cast<uint8_t>(b), column, row)) bytes.push_back(b);
    }
    int wrong = 0, compared = 0;
    for (size_t first = 0; first < bytes.size(); first += size_t(perScreen)) {
        // Reopening closes the previous stage, so the cards of the last screenful cannot show
        // through in this one.
        open(h.height);
        size_t last = std::min(bytes.size(), first + size_t(perScreen));
        for (size_t i = first; i < last; ++i) {
            int slot = int(i - first);
            place(static_cast<uint8_t>(bytes[i]), float((slot % perRow) * cw), float((slot / perRow) * ch));
        }
        support::PngImage img = shot("sheet.png");
        for (size_t i = first; i < last; ++i) {
            int slot = int(i - first), column = 0, row = 0;
            // The result can be ignored because bytes holds only values for which expectedCell
            // returned true.
            expectedCell(static_cast<uint8_t>(bytes[i]), column, row);
            // Cards are placed with y upwards, but image rows count downwards. With cells 120 high
            // on a 540 stage, the second row is placed at y 120 and its top image row is 540 - 120
            // - 120 = 300.
            int left = (slot % perRow) * cw, top = h.height - (slot / perRow) * ch - ch;
            for (int y = 1; y < ch; y += 3) {
                for (int x = 1; x < cw; x += 3) {
                    Color4B want = sheet->getPixel(column * cw + x, row * ch + y);
                    if (want.a != 255) continue;  // edges drawn over black
                    ++compared;
                    // The short circuit matters: wrong grows only when the colours differ.
                    if (!support::colorNear(img.at(left + x, top + y), want, 6) && ++wrong < 10)
                        ADD_FAILURE() << "byte " << bytes[i] << " pixel " << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Guards against a hollow pass: if nearly all pixels were skipped as not opaque, wrong would
    // be 0 as well.
    EXPECT_GT(compared, 200 * int(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Heights, CardPixels,
                         ::testing::Values(Height{540, "iphone.plist", 40}, Height{640, "iphone4.plist", 60},
                                           Height{720, "ipad.plist", 80}),
                         [](const ::testing::TestParamInfo<Height>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // height is used and not the file name with its dot.
                             return std::to_string(info.param.height);
                         });

}  // namespace
