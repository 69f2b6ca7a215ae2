// Hundred-player cards on a simulated clock: the face frames each byte names, a single card's
// checked lift and tint, one hand's deal, turn and opening, and the edge cases of the hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "LControl.h"
#include "Table/CardDef.h"
#include "Table100/NNCardSprite.h"
#include "Table100/PKCardSprite100.h"
#include "Table100Stage.h"
#include "engine/Sprite.h"

using namespace table100_test;
using engine::Vec2;

namespace {

// Low four bits of F select the back whatever the high bits say: 0x0F and 0xBF share frame 41 in
// the cases below.
const uint8_t kFaceDown = 0x0F;
// 3, 4, 5, 6, K: 4 + 6 + K make twenty, niu eight; grouped 3, 5 | 4, 6, K.
const uint8_t kNiuEight[5] = {0x10, 0x21, 0x32, 0x43, 0xB0};
// Any three of these add up to between 12 and 18, so no group makes a multiple of ten.
const uint8_t kNoNiu[5] = {0x10, 0x21, 0x32, 0x43, 0x50};  // 3, 4, 5, 6, 7

// The expected frames fit rows of 14 with colour 3 first: the king of colour 0 is (3 - 0) * 14 +
// 12 = 54 and the two of colour 1 is 2 * 14 + 1 = 29. The last place of each row holds a joker or
// a back: 13, 27, 41, 55.
struct FaceCase {
    const char* name;
    uint8_t card;
    int frame;
};
// Found by googletest through argument lookup, so a failure prints the case's name instead of its
// raw bytes.
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class FaceIndex100 : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceIndex100, OfByte) { EXPECT_EQ(PKCardSprite100::getFaceIndex(GetParam().card), GetParam().frame); }

INSTANTIATE_TEST_SUITE_P(Cases, FaceIndex100,
                         ::testing::Values(FaceCase{"NoCard", 0x00, 55}, FaceCase{"Back", 0xFF, 55},
                                           FaceCase{"Joker14", 0xE3, 27}, FaceCase{"Joker15", 0xF0, 13},
                                           FaceCase{"FaceDown", 0x0F, 41}, FaceCase{"FaceDownOfAKing", 0xBF, 41},
                                           FaceCase{"AceColour3", 0xC3, 0}, FaceCase{"ThreeColour3", 0x13, 2},
                                           FaceCase{"KingColour0", 0xB0, 54}, FaceCase{"TwoColour1", 0xD1, 29},
                                           FaceCase{"Colour4", 0x14, -1}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// Hands and single cards go through keep(), which leaves their release to the stage's close().
// Time only moves with frameAt(), so a state, sound or scale must be read after the frame that
// produces it.
class Cards100 : public Table100Stage {
protected:
    // The deal argument is the time in ms before dealing starts and open is the time from there to
    // the turn: 1000 and 5000 turn the fifth card at 6000.
    NNCardSprite* hand(uint8_t seat, const uint8_t* cards, int deal, int open, uint8_t type) {
        NNCardSprite* h = keep(NNCardSprite::create());
        h->setCard(seat, cards, deal, open, type);
        return h;
    }
    size_t count(const std::string& sound) const {
        size_t n = 0;
        for (const std::string& s : sounds_) n += s == sound;
        return n;
    }
    // Face sprites are shared by all hands, so this is the scale left by the latest draw of that
    // face, not a property of one hand.
    float scaleXOf(uint8_t card) const { return PKCardSprite100::getFaceSpr(card)->getScaleX(); }
};

TEST_F(Cards100, FramesAreCentredAndASecondLoadChangesNothing) {
    engine::Sprite* ace = PKCardSprite100::getFaceSpr(0xC3);
    ASSERT_NE(ace, nullptr);
    EXPECT_EQ(ace->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(ace->getTextureRect().origin, Vec2(0, 0));
    // Names a heap position that differs from the loaded one, so a load that took effect would
    // show up in the checks below.
    engine::ValueMap other{{"Other", engine::Value(engine::ValueMap{{"cardsheappos", engine::Value("{1,1}")}})}};
    EXPECT_EQ(PKCardSprite100::loadResource(&other, "Other"), 1);
    // Once loaded, even a section that does not exist reports success, because the call changes
    // nothing.
    EXPECT_EQ(PKCardSprite100::loadResource(&other, "missing"), 1);
    EXPECT_EQ(PKCardSprite100::getFaceSpr(0xC3), ace);
    EXPECT_EQ(PKCardSprite100::getHeapPos(), Vec2(700, 100));
    EXPECT_EQ(PKCardSprite100::getCardPos(1).handPos, Vec2(100, 200));
    EXPECT_EQ(PKCardSprite100::getCardPos(1).interval, 23);
    EXPECT_EQ(PKCardSprite100::getCardPos(1).typePos, Vec2(1, 2));
}

TEST_F(Cards100, SingleCardLiftTintAndEveryByte) {
    PKCardSprite100* one = keep(PKCardSprite100::create(0x53));
    one->setPosition(Vec2(50, 50));
    EXPECT_EQ(one->getContentSize(), engine::Size(kCellW, kCellH));
    one->setChecked(true);
    // Repeated on purpose: the lift depends on the change of state, so y goes from 50 to 70 and
    // not to 90. Lowering twice likewise stops at 50.
    one->setChecked(true);
    EXPECT_EQ(one->getPosition(), Vec2(50, 70));
    one->setChecked(false);
    one->setChecked(false);
    EXPECT_EQ(one->getPosition(), Vec2(50, 50));
    one->setHighLight(true);
    EXPECT_EQ(one->getColor(), engine::Color3B(192, 192, 0));
    one->setHighLight(false);
    EXPECT_EQ(one->getColor(), engine::Color3B(255, 255, 255));
    // Taken off the scene so that it does not cover the grid below, which has cards around the
    // same point.
    one->removeFromParent();

    // 16 x 16 cards; frames are centred on the card's position.
    auto centre = [](int b) { return Vec2(30.f + (b % 16) * 30, 30.f + (b / 16) * 32); };
    for (int b = 0; b < 256; ++b) {
        PKCardSprite100* s = keep(PKCardSprite100::create(static_cast<uint8_t>(b)));
        s->setPosition(centre(b));
    }
    frameAt(0);
    support::PngImage img = shot("bytes100.png");
    for (int b = 0; b < 256; ++b) {
        ASSERT_TRUE(shows(img, centre(b).x, centre(b).y, static_cast<uint8_t>(b)));
        // A second point up and to the side of the centre shows that the frame really is centred
        // there and not hung from a corner.
        ASSERT_TRUE(shows(img, centre(b).x - 8, centre(b).y - 12, static_cast<uint8_t>(b)));
    }
}

TEST_F(Cards100, DeadSingleCardDrawsNothing) {
    PKCardSprite100* s = keep(PKCardSprite100::create(0x53));
    s->setPosition(Vec2(50, 50));
    // The card stays in the scene, so a black pixel means that it skips its own drawing.
    s->dead();
    frameAt(0);
    support::PngImage img = shot("dead.png");
    EXPECT_TRUE(showsColour(img, 50, 50, engine::Color4B(0, 0, 0, 255)));
}

TEST_F(Cards100, OneHandDealsTurnsAndOpens) {
    // Seat 1 lies at (100, 200) and the heap at (700, 100). Dealing begins at 1000 ms and the turn
    // 5000 ms later.
    NNCardSprite* h = hand(1, kNiuEight, 1000, 5000, 8);
    EXPECT_EQ(h->getPosition(), Vec2(100, 200));
    auto place = [](int k) { return Vec2(100.f + 23 * k, 200); };

    frameAt(500);
    EXPECT_EQ(h->getState(), NNCARD_WAIT);
    EXPECT_TRUE(showsColour(shot("wait.png"), 100, 200, engine::Color4B(0, 0, 0, 255)));  // nothing drawn
    frameAt(1000);
    EXPECT_EQ(h->getState(), NNCARD_DEAL);
    EXPECT_TRUE(sounds_.empty());

    // Card 0 leaves the heap face down, turns face up at t = 100, lands at t = 200.
    frameAt(1150);
    support::PngImage img = shot("fly1.png");
    EXPECT_TRUE(shows(img, 550, 125, kFaceDown));  // heap + (place - heap) / 4
    EXPECT_EQ(count("sound/card.ogg"), 1u);
    frameAt(1250);
    img = shot("fly2.png");
    // Three quarters of the way: 700 - 450 = 250 and 100 + 75 = 175. Past the middle of the flight
    // the card already shows its face.
    EXPECT_TRUE(shows(img, 250, 175, kNiuEight[0]));
    frameAt(1400);
    img = shot("landed.png");
    EXPECT_TRUE(shows(img, place(0).x, place(0).y, kNiuEight[0]));
    EXPECT_EQ(count("sound/card.ogg"), 1u);
    frameAt(2150);
    // Cards leave one second apart, each with one sound at its start, so the count is 2 here and 5
    // by 5350.
    EXPECT_EQ(count("sound/card.ogg"), 2u);
    // The fifth card stays face down at its place.
    frameAt(5350);
    img = shot("dealt.png");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(shows(img, place(k).x - 5, place(k).y, kNiuEight[k])) << k;
    EXPECT_TRUE(shows(img, place(4).x, place(4).y, kFaceDown));
    EXPECT_EQ(count("sound/card.ogg"), 5u);

    // Turning the fifth card: its width shrinks to nothing by 200 ms and comes back by 400.
    frameAt(6000);
    EXPECT_EQ(h->getState(), NNCARD_TURN);
    frameAt(6100);
    // Halfway through the shrinking, 1 - 100 / 200 = 0.5.
    EXPECT_FLOAT_EQ(scaleXOf(kFaceDown), 0.5f);
    EXPECT_TRUE(shows(shot("turn1.png"), place(4).x, place(4).y, kFaceDown));
    frameAt(6170);
    // Still shrinking, 1 - 170 / 200 = 0.15, yet the face is already the sprite in use: the swap
    // comes before the narrowest point, not at it.
    EXPECT_FLOAT_EQ(scaleXOf(kNiuEight[4]), 0.15f);
    frameAt(6300);
    // Growing again, (300 - 200) / 200 = 0.5.
    EXPECT_FLOAT_EQ(scaleXOf(kNiuEight[4]), 0.5f);
    EXPECT_TRUE(shows(shot("turn2.png"), place(4).x, place(4).y, kNiuEight[4]));
    EXPECT_EQ(count("sound/0/boy/type/niu8.ogg"), 0u);
    // First frame past the 400 ms turn. The type sound is due only after the turn, hence the count
    // of 0 at 6300 and 1 by 6500.
    frameAt(6401);
    frameAt(6500);
    EXPECT_EQ(count("sound/0/boy/type/niu8.ogg"), 1u);
    EXPECT_FALSE(h->isJustOpened());

    // Opened: card i is grouped card 4 - i (K, 6, 4 | 5, 3) with the wider gap after the third.
    frameAt(6800);
    EXPECT_EQ(h->getState(), NNCARD_OPEN);
    EXPECT_TRUE(h->isJustOpened());
    const uint8_t shown[5] = {0xB0, 0x43, 0x21, 0x32, 0x10};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h->getCard(i), shown[i]) << i;
    img = shot("open.png");
    // Steps of 23 within a group and 33 between the groups: 146 + 33 = 179, then 179 + 23 = 202.
    const float xs[5] = {100, 123, 146, 179, 202};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(shows(img, xs[i], 200, shown[i])) << i;
    frameAt(9000);
    EXPECT_EQ(h->getState(), NNCARD_OPEN);
    // Five card sounds and one type sound. Staying open for more than two seconds adds none.
    EXPECT_EQ(sounds_.size(), 6u);
}

TEST_F(Cards100, NoSoundsWithClickSoundsOff) {
    LControl::setEnableClickSound(false);
    // Turns at 4400, so stepping on to 6000 passes through the deal, the turn and the opening,
    // each of which would otherwise have its sound.
    NNCardSprite* h = hand(1, kNiuEight, 0, 4400, 8);
    for (int t = 0; t <= 6000; t += 100) frameAt(t);
    EXPECT_EQ(h->getState(), NNCARD_OPEN);
    EXPECT_TRUE(sounds_.empty());
}

TEST_F(Cards100, ShortOpenDelayLandsTheRestAtOnce) {
    NNCardSprite* h = hand(2, kNiuEight, 0, 2500, 8);
    // Stops short of 2500, so the frame after the loop is the first one to reach the turn while
    // cards are still due.
    for (int t = 0; t < 2500; t += 100) frameAt(t);
    frameAt(2500);
    EXPECT_EQ(h->getState(), NNCARD_TURN);
    support::PngImage img = shot("short.png");
    // Seat 2 starts at x = 300, so the fifth card lies at 300 + 4 * 23 = 392.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(shows(img, 300.f + 23 * k - 5, 200, kNiuEight[k])) << k;
    EXPECT_TRUE(shows(img, 392, 200, kFaceDown));
    EXPECT_EQ(count("sound/card.ogg"), 3u);  // cards 3 and 4 never flew
}

TEST_F(Cards100, RebuiltHandOpensAtOnceWithoutSound) {
    NNCardSprite* h = hand(3, kNiuEight, 0, 0, 8);
    // Sets the state directly, skipping deal and turn, so the first frame must already show the
    // grouped order.
    h->setState(NNCARD_OPEN);
    frameAt(0);
    support::PngImage img = shot("rebuilt.png");
    EXPECT_TRUE(shows(img, 500, 200, 0xB0));
    // Fourth card with the wider gap: 500 + 46 + 33 = 579.
    EXPECT_TRUE(shows(img, 579, 200, 0x32));
    EXPECT_TRUE(sounds_.empty());
}

TEST_F(Cards100, AreaHandWithoutTenValuedCardShowsTypeFifteen) {
    // Type 15 needs all of this: a seat other than 0, a given type of 0 and no card counting ten.
    // Each of the three hands that follow breaks one of these conditions and keeps its type.
    NNCardSprite* area = hand(4, kNoNiu, 0, 0, 0);
    NNCardSprite* banker = hand(0, kNoNiu, 0, 0, 0);
    EXPECT_EQ(area->getCardType(), 15);
    EXPECT_EQ(banker->getCardType(), 0);
    const uint8_t withTen[5] = {0x10, 0x21, 0x32, 0x43, 0x80};
    EXPECT_EQ(hand(4, withTen, 0, 0, 0)->getCardType(), 0);
    EXPECT_EQ(hand(4, kNoNiu, 0, 0, 3)->getCardType(), 3);
    // Opened without the gap: the fourth card 23 after the third.
    area->setState(NNCARD_OPEN);
    banker->removeFromParent();
    frameAt(0);
    support::PngImage img = shot("fifteen.png");
    EXPECT_TRUE(shows(img, 700 + 69, 200, area->getCard(3)));
    EXPECT_TRUE(shows(img, 700 + 92, 200, area->getCard(4)));
}

// Loading once per process: runs in a process of its own (the threadsafe death-test style
// starts the binary again).
bool freshLoad(const std::string& sheet) {
    bool ok = true;
    auto check = [&ok](bool v, const char* what) {
        if (!v) std::fprintf(stderr, "failed: %s\n", what);
        ok = ok && v;
    };
    check(!PKCardSprite100::isLoaded(), "not loaded");
    check(PKCardSprite100::getFaceSpr(0x53) == nullptr, "no frames");
    // Has a seat but no filename. Loading it succeeds and uses up the single load, so the valid
    // sheet offered afterwards is ignored and no frames appear.
    engine::ValueMap noSheet{{"seat2", engine::Value(engine::ValueMap{{"handpos", engine::Value("{5,6}")}})}};
    engine::ValueMap dict{{"NoSheet", engine::Value(noSheet)},
                          {"Sheet", engine::Value(engine::ValueMap{{"filename", engine::Value(sheet)}})}};
    check(PKCardSprite100::loadResource(&dict, "missing") == 0, "missing section");
    check(!PKCardSprite100::isLoaded(), "still not loaded");
    check(PKCardSprite100::loadResource(&dict, "NoSheet") == 1, "loads");
    check(PKCardSprite100::getFaceSpr(0x53) == nullptr, "no filename: no frames");
    check(PKCardSprite100::getCardPos(2).handPos == Vec2(5, 6), "seat 2");
    // A seat the section does not describe is left with zeros, scale included.
    check(PKCardSprite100::getCardPos(3).scale == 0.f, "seat 3 zero");
    check(PKCardSprite100::loadResource(&dict, "Sheet") == 1, "second load");
    check(PKCardSprite100::getFaceSpr(0x53) == nullptr, "second load ignored");
    return ok;
}

TEST(Cards100Fresh, MissingSectionIsTriedAgainThenLoadsOnce) {
    // A forked child would inherit cards loaded by earlier tests. Starting the binary again gives
    // one where nothing is loaded, and it runs this body from the top, so it writes its own sheet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    support::TempDir dir;
    std::string sheet = support::writeColourSheet(dir, "fresh100.png", 10, 10, 0);
    // _Exit ends the child at once, without destructors or exit handlers, so only the result of
    // freshLoad decides the code.
    EXPECT_EXIT(std::_Exit(freshLoad(sheet) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
