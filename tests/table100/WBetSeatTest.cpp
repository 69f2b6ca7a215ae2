// Bet areas: the amounts they show, lighting, flashing and blinking over drawn frames, with
// the committed area pictures; and, at each design height, a screen of an opened niu hand, a
// hand dealt face down and a flashing area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "LLabelBMFont.h"
#include "LWindow.h"
#include "Table100/NNCardSprite.h"
#include "Table100/WBetSeat.h"
#include "Table100Stage.h"
#include "engine/FileUtils.h"
#include "engine/Parse.h"
#include "engine/Plist.h"

using namespace table100_test;
using engine::Color4B;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

// Two colours a player tells apart at a glance (the state pictures are drawn over the area, so
// the drawn colour is a blend: the test pins that the states differ, not their RGB).
bool distinct(const Color4B& a, const Color4B& b) {
    return std::abs(int(a.r) - b.r) + std::abs(int(a.g) - b.g) + std::abs(int(a.b) - b.b) >= 60;
}

class BetSeatTest : public Table100Stage {
protected:
    WBetSeat* area(const Vec2& pos) {
        WBetSeat* w = keep(WBetSeat::create());
        char p[32];
        std::snprintf(p, sizeof p, "{%g,%g}", pos.x, pos.y);
        ValueMap section{{"pos", Value(p)},
                         {"filename", Value("pic/iphone/game/betseat.png")},
                         {"allBet", Value(ValueMap{{"pos", Value("{0,120}")}})},
                         {"myBet", Value(ValueMap{{"pos", Value("{60,20}")}})},
                         {"myBetBack", Value(ValueMap{{"pos", Value("{50,10}")}, {"size", Value("{100,30}")}})}};
        ValueMap dict{{"betSeat0", Value(section)}};
        w->readFromPlist(&dict, "betSeat0");
        return w;
    }
    // The colour drawn inside the area (away from its labels) at ms.
    Color4B colourAt(WBetSeat* w, int ms) {
        frameAt(ms);
        support::PngImage img = shot("area.png");
        return at(img, w->getPosition().x + 100, w->getPosition().y + 80);
    }
};

TEST_F(BetSeatTest, AmountsAndTheirLabels) {
    WBetSeat* w = area(Vec2(100, 100));
    EXPECT_EQ(w->getSize(), engine::Size(200, 160));
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(w->getMyBetBack()->isVisible());
    const struct {
        int gold;
        const char* text;
    } table[] = {{-5, "-5"}, {99999, "99999"}, {123456, "12.3w"}, {0, ""}};
    for (const auto& t : table) {
        w->setMyBetGold(t.gold);
        EXPECT_STREQ(w->getMyBetLabel()->getCaption(), t.text) << t.gold;
        EXPECT_EQ(w->getMyBetBack()->isVisible(), t.gold != 0) << t.gold;
        EXPECT_EQ(w->MyBetGold(), t.gold);
        w->setAllBetGold(t.gold);
        EXPECT_STREQ(w->getAllBetLabel()->getCaption(), t.text) << t.gold;
        float width = w->getAllBetLabel()->getContentSize().width;
        EXPECT_FLOAT_EQ(w->getAllBetLabel()->getPosition().x, (200 - width) / 2) << t.gold;
        EXPECT_FLOAT_EQ(w->getAllBetLabel()->getPosition().y, 120);
    }
    w->addMyBetGold(300);
    w->addMyBetGold(200);
    EXPECT_EQ(w->MyBetGold(), 500);
    w->addAllBetGold(70000);
    w->addAllBetGold(60000);
    EXPECT_EQ(w->AllBetGold(), 130000);
    EXPECT_STREQ(w->getAllBetLabel()->getCaption(), "13w");
}

TEST_F(BetSeatTest, LitFlashingAndBlinking) {
    WBetSeat* w = area(Vec2(100, 100));
    const Color4B bare = colourAt(w, 0);  // disabled: the area alone
    w->setEnabled(true);
    const Color4B lit = colourAt(w, 33);  // open for bets: picture 2 over it
    // A touch on the area: picture 3 steadily for 500 ms, then 2 and 3 in turn per frame.
    w->setFlashing(1);
    const Color4B flash = colourAt(w, 66);
    EXPECT_TRUE(distinct(bare, lit)) << support::describe(bare) << " " << support::describe(lit);
    EXPECT_TRUE(distinct(lit, flash)) << support::describe(lit) << " " << support::describe(flash);
    EXPECT_TRUE(distinct(bare, flash)) << support::describe(bare) << " " << support::describe(flash);
    EXPECT_GT(bare.g, bare.r) << "the area is felt";
    for (int ms : {200, 500}) EXPECT_TRUE(support::colorNear(colourAt(w, 33 + ms), flash, 4)) << ms;
    const Color4B turns[] = {flash, lit, flash, lit};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(support::colorNear(colourAt(w, 600 + 33 * i), turns[i], 4)) << i;
    w->setFlashing(0);
    EXPECT_TRUE(support::colorNear(colourAt(w, 800), lit, 4));

    // A bet landing on a disabled area blinks picture 3 for one frame.
    w->setEnabled(false);
    w->addAllBetGold(100);
    EXPECT_TRUE(support::colorNear(colourAt(w, 833), flash, 4));
    EXPECT_TRUE(support::colorNear(colourAt(w, 866), bare, 4));
}

TEST_F(BetSeatTest, MissingSectionOrPictureLeavesTheAreaBare) {
    WBetSeat* w = keep(WBetSeat::create());
    ValueMap dict{{"betSeat1", Value(ValueMap{{"pos", Value("{300,100}")}})}};
    w->readFromPlist(&dict, "nothing");
    EXPECT_EQ(w->getPosition(), Vec2(0, 0));
    w->readFromPlist(&dict, "betSeat1");
    EXPECT_EQ(w->getPosition(), Vec2(300, 100));
    EXPECT_EQ(w->getSize(), engine::Size());
    w->setEnabled(true);
    w->setFlashing(1);
    w->addBetAction();
    frameAt(0);
    frameAt(700);
    EXPECT_TRUE(showsColour(shot("bare.png"), 400, 180, Color4B(0, 0, 0, 255)));
}

struct Height {
    int height;
    const char* plist;
};
void PrintTo(const Height& h, std::ostream* os) { *os << h.plist; }

class TableScreens : public BetSeatTest, public ::testing::WithParamInterface<Height> {};

TEST_P(TableScreens, OpenedHandFaceDownHandAndFlashingArea) {
    open(GetParam().height);
    const uint8_t niu[5] = {0x10, 0x21, 0x32, 0x43, 0xB0};
    NNCardSprite* opened = keep(NNCardSprite::create());
    opened->setCard(1, niu, 0, 0, 8);
    opened->setState(NNCARD_OPEN);
    NNCardSprite* dealing = keep(NNCardSprite::create());
    dealing->setCard(2, niu, 0, 10000, 8);
    const uint8_t unknown[5] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
    NNCardSprite* faceDown = keep(NNCardSprite::create());
    faceDown->setCard(3, unknown, 0, 0, 0);
    faceDown->setState(NNCARD_OPEN);
    WBetSeat* w = area(Vec2(600, 250));
    w->setEnabled(true);
    w->setFlashing(1);
    frameAt(0);
    frameAt(150);  // the second hand's first card flies face down
    support::PngImage img = shot("screen.png");
    EXPECT_TRUE(shows(img, 100, 200, 0xB0));
    EXPECT_TRUE(shows(img, 179, 200, 0x32));
    EXPECT_TRUE(shows(img, 700 + (300 - 700) * 0.25f, 100 + (200 - 100) * 0.25f, 0x0F));
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(shows(img, 500.f + 23 * k, 200, 0x0F)) << k;
    // The touched area lights up warm over the felt.
    const Color4B lit = at(img, 700, 330);
    EXPECT_TRUE(lit.r > 120 && lit.r > lit.b + 40) << support::describe(lit);

    // The committed layout of this height places every hand and the heap on the screen.
    ValueMap layout = engine::loadPlistDictionary(engine::FileUtils::getInstance()->fullPathForFilename(GetParam().plist));
    const ValueMap* section = &layout["PKCard100"].asValueMap();
    ASSERT_EQ(section->count("filename"), 1u);
    EXPECT_EQ(section->at("filename").asString(), "pic/pkcard.png");
    for (int s = 0; s < 5; ++s) {
        const ValueMap& seat = section->at("seat" + std::to_string(s)).asValueMap();
        Vec2 p = engine::pointFromString(seat.at("handpos").asString());
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x + 4 * 23, 960);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, GetParam().height);
        if (s == 0) {
            EXPECT_GT(p.y, GetParam().height / 2) << "the banker sits at the top";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, TableScreens,
                         ::testing::Values(Height{540, "iphone.plist"}, Height{640, "iphone4.plist"},
                                           Height{720, "ipad.plist"}),
                         [](const ::testing::TestParamInfo<Height>& info) {
                             return std::to_string(info.param.height);
                         });

}  // namespace
