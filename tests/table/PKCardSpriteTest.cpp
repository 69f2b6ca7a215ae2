// Card sprites: loading the sheet and the seat placements, the checked lift, the highlight
// tint, reloads while cards are alive, and what a fresh process has before anything loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CardSheet.h"
#include "LogCapture.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace table_test;
using engine::Color4B;
using engine::Vec2;

namespace {

// Loads section A before each test, because the sheet and placements are static and outlive a
// test. The two sheets differ in cell size (20 x 30 and 24 x 16) and in colours, so a test can
// tell which one is in use.
class CardSpriteTest : public CardStage {
protected:
    void SetUp() override {
        // Must come first: the base opens the stage and with it creates dir_, which the sheets are
        // written into.
        CardStage::SetUp();
        sheetA_ = writeColourSheet(*dir_, "a.png", 20, 30, 0);
        sheetB_ = writeColourSheet(*dir_, "b.png", 24, 16, 1);
        dict_["A"] = engine::Value(cardSection(sheetA_, {0, 1, 2, 3, 4}));
        dict_["B"] = engine::Value(cardSection(sheetB_, {2}));
        ASSERT_EQ(reload(dict_, "A"), 1);
    }
    // Checks one seat against the numbers cardSection makes from n. For n = 3 the hand is at (103,
    // 203) with interval 13 and scale 1.0, and the out placement at (303, 403) with interval 33.
    void expectSeat(uint8_t seat, int n) {
        CARDPOSDEF hand = PKCardSprite::getHandPos(seat), out = PKCardSprite::getOutPos(seat);
        EXPECT_EQ(hand.point, Vec2(100.f + n, 200.f + n)) << int(seat);
        EXPECT_EQ(hand.interval, 10 + n);
        EXPECT_FLOAT_EQ(hand.scale, 0.25f * (n + 1));
        EXPECT_EQ(out.point, Vec2(300.f + n, 400.f + n));
        EXPECT_EQ(out.interval, 30 + n);
        EXPECT_FLOAT_EQ(out.scale, 0.5f);
    }

    std::string sheetA_, sheetB_;
    engine::ValueMap dict_;
};

TEST_F(CardSpriteTest, LoadCutsTheSheetAndReadsTheSeats) {
    EXPECT_TRUE(PKCardSprite::m_boLoad);
    EXPECT_EQ(PKCardSprite::loadedSection(), "A");
    EXPECT_EQ(PKCardSprite::getOrignSize(), engine::Size(20, 30));
    for (int seat = 0; seat < 5; ++seat) expectSeat(static_cast<uint8_t>(seat), seat);
    // A seat number past the table gives nothing.
    EXPECT_EQ(PKCardSprite::getHandPos(5).scale, 0.f);
    // Frames are anchored at their lower-left corner; the ace of suit 3 is the top-left cell.
    engine::Sprite* ace = PKCardSprite::getFaceSpr(0xC3);
    ASSERT_NE(ace, nullptr);
    EXPECT_EQ(ace->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(ace->getTextureRect().origin, Vec2(0, 0));
    // A byte that names no cell has no frame, so callers must expect null.
    EXPECT_EQ(PKCardSprite::getFaceSpr(0x14), nullptr);
}

TEST_F(CardSpriteTest, SecondLoadWithoutClearingKeepsTheFirstSheet) {
    engine::Sprite* before = PKCardSprite::getFaceSpr(0x53);
    // The mark is still set from SetUp, so this reports success without reading B. Comparing the
    // frame pointer shows that the frames were not even cut again.
    EXPECT_EQ(PKCardSprite::loadResource(&dict_, "B"), 1);
    EXPECT_EQ(PKCardSprite::getFaceSpr(0x53), before);
    EXPECT_EQ(PKCardSprite::loadedSection(), "A");
    EXPECT_EQ(PKCardSprite::getOrignSize(), engine::Size(20, 30));
    expectSeat(2, 2);
}

TEST_F(CardSpriteTest, ReloadReadsOnlyTheSeatsItHas) {
    ASSERT_EQ(reload(dict_, "B"), 1);
    EXPECT_EQ(PKCardSprite::loadedSection(), "B");
    EXPECT_EQ(PKCardSprite::getOrignSize(), engine::Size(24, 16));
    // B has only seat 2, with the same numbers as in A. Seats 0, 1, 3 and 4 therefore show that a
    // reload leaves unnamed seats as they were and does not zero them.
    for (int seat = 0; seat < 5; ++seat) expectSeat(static_cast<uint8_t>(seat), seat);
}

TEST_F(CardSpriteTest, MissingSectionOrPictureIsReported) {
    support::LogCapture log;
    EXPECT_EQ(reload(dict_, "nothing"), 0);
    // reload cleared the mark, and a failed load must leave it clear so that a later load is not
    // skipped.
    EXPECT_FALSE(PKCardSprite::m_boLoad);
    EXPECT_EQ(PKCardSprite::loadResource(nullptr, "A"), 0);
    // One message for the unknown name and one for the null dictionary.
    EXPECT_EQ(log.countContaining("no section"), 2u);
    // A sheet that does not load keeps the frames there are; the seats still load.
    engine::Sprite* before = PKCardSprite::getFaceSpr(0x53);
    engine::ValueMap broken = cardSection(dir_->file("missing.png"), {1});
    // Differs from the 11 that seat 1 already has from A, so the check below proves the seat was
    // read.
    broken["seat1"].asValueMap()["handInterval"] = engine::Value(77);
    dict_["broken"] = engine::Value(broken);
    // The result is 1 although the picture is missing: it tells that the section was found, not
    // that the sheet was replaced.
    EXPECT_EQ(reload(dict_, "broken"), 1);
    EXPECT_EQ(log.countContaining("not loaded"), 1u);
    EXPECT_EQ(PKCardSprite::getFaceSpr(0x53), before);
    EXPECT_EQ(PKCardSprite::getHandPos(1).interval, 77);
}

TEST_F(CardSpriteTest, SetCardTakesTheFrameAndItsSize) {
    PKCardSprite* s = place(0x53, 0, 0);
    EXPECT_EQ(s->getCard(), 0x53);
    EXPECT_EQ(s->getFace(), PKCardSprite::getFaceSpr(0x53));
    EXPECT_EQ(s->getContentSize(), engine::Size(20, 30));
    // A byte without a frame shows nothing and covers nothing.
    s->setCard(0x14);
    EXPECT_EQ(s->getFace(), nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size());
    // At construction: white, opaque, scale 1, not turned.
    PKCardSprite* fresh = PKCardSprite::create();
    EXPECT_EQ(fresh->getFace(), nullptr);
    EXPECT_EQ(fresh->getOpacity(), 255);
    EXPECT_EQ(fresh->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(fresh->getScale(), 1.f);
    EXPECT_EQ(fresh->getRotation(), 0.f);
    // This card was not made through place, so the stage does not know it and the test has to
    // release it.
    fresh->release();
}

TEST_F(CardSpriteTest, CheckedLiftsOnceAndHighlightTintsOnce) {
    PKCardSprite* s = place(0x53, 100, 50);
    // Lowering a card that is not lifted must not move it; otherwise repeated calls would push it
    // down.
    s->setChecked(false);
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
    s->setChecked(true);
    s->setChecked(true);
    // The lift is 20 upwards, from y 50 to 70, and is applied on the change of state only, so the
    // second call adds nothing.
    EXPECT_EQ(s->getPosition(), Vec2(100, 70));
    EXPECT_TRUE(s->isChecked());
    s->setChecked(false);
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));

    s->setHighLight(true);
    EXPECT_EQ(s->getColor(), engine::Color3B(192, 192, 0));
    // A colour set meanwhile stays while the state does not change.
    s->setColor(engine::Color3B(10, 20, 30));
    s->setHighLight(true);
    EXPECT_EQ(s->getColor(), engine::Color3B(10, 20, 30));
    s->setHighLight(false);
    // Switching off sets plain white; the colour set in between is not restored.
    EXPECT_EQ(s->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(CardSpriteTest, CardsOfTheFirstSheetKeepDrawingAfterAReload) {
    PKCardSprite* old = place(0x53, 100, 100);
    PKCardSprite* tinted = place(0x53, 300, 100);
    tinted->setHighLight(true);
    ASSERT_EQ(reload(dict_, "B"), 1);
    // Nothing but the old card holds the first sheet now.
    engine::AutoreleasePool::getInstance()->clear();
    // Drops textures that nothing but the cache holds. The pool is cleared before this because a
    // pending autorelease would still count as a use. The first sheet must survive through the
    // cards that still show its frame.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    PKCardSprite* fresh = place(0x53, 500, 100);

    int column = 0, row = 0;
    ASSERT_TRUE(expectedCell(0x53, column, row));
    support::PngImage img = shot("reload.png");
    // The point (110, 115) is the middle of a 20 x 30 card placed at (100, 100). Cards of the
    // second sheet are only 16 high, so they are sampled 8 above their base.
    EXPECT_TRUE(support::colorNear(at(img, 110, 115), cellColour(column, row, 0), 4)) << support::describe(at(img, 110, 115));
    Color4B base = cellColour(column, row, 0);
    // The tint multiplies each channel: a red of 200 becomes 200 * 192 / 255 = 150, and blue is
    // multiplied by 0.
    Color4B tint(static_cast<uint8_t>(base.r * 192 / 255), static_cast<uint8_t>(base.g * 192 / 255), 0, 255);
    EXPECT_TRUE(support::colorNear(at(img, 310, 115), tint, 4)) << support::describe(at(img, 310, 115));
    EXPECT_TRUE(support::colorNear(at(img, 510, 108), cellColour(column, row, 1), 4)) << support::describe(at(img, 510, 108));

    // Showing another card lets the old frame go; the card draws the new sheet.
    old->setCard(0x61);
    ASSERT_TRUE(expectedCell(0x61, column, row));
    img = shot("reload2.png");
    EXPECT_TRUE(support::colorNear(at(img, 110, 108), cellColour(column, row, 1), 4)) << support::describe(at(img, 110, 108));
    EXPECT_EQ(old->getContentSize(), engine::Size(24, 16));
    (void)fresh;
}

TEST_F(CardSpriteTest, HiddenOrDeadCardsDrawNothing) {
    PKCardSprite* hidden = place(0x53, 100, 100);
    hidden->setVisible(false);
    PKCardSprite* dead = place(0x53, 300, 100);
    dead->dead();
    support::PngImage img = shot("hidden.png");
    // pixelNear takes image coordinates with y downwards, so design y 115 on the 540 stage is row
    // 425. That is the middle of where the card would be.
    EXPECT_TRUE(support::pixelNear(img, 110, height_ - 115, Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(support::pixelNear(img, 310, height_ - 115, Color4B(0, 0, 0, 255)));
}

// Runs in a process of its own (the threadsafe death-test style starts the binary again), so
// that no other test has loaded anything yet.
bool freshProcessChecks(const std::string& sheet) {
    bool ok = true;
    // Notes a failure and carries on, so one run of the child process lists every check that
    // failed.
    auto check = [&ok](bool v, const char* what) {
        if (!v) std::fprintf(stderr, "failed: %s\n", what);
        ok = ok && v;
    };
    check(!PKCardSprite::m_boLoad, "not loaded");
    check(PKCardSprite::getOrignSize() == engine::Size(), "zero size before loading");
    check(PKCardSprite::getFaceSpr(0x53) == nullptr, "no frames before loading");
    check(PKCardSprite::loadedSection().empty(), "no section");
    // Creating a card before any load must work; the card is simply empty.
    PKCardSprite* early = PKCardSprite::create(0x53);
    check(early->getFace() == nullptr && early->getContentSize() == engine::Size(), "early card empty");
    engine::ValueMap dict{{"PKCard", engine::Value(cardSection(sheet, {0}))}};
    check(PKCardSprite::loadResource(&dict, "PKCard") == 1, "loads");
    CARDPOSDEF seat3 = PKCardSprite::getHandPos(3);
    // Only seat 0 is in the dictionary. In a process where other tests had run, seat 3 would still
    // hold their values, which is why this check needs a fresh one.
    check(seat3.point == Vec2() && seat3.interval == 0 && seat3.scale == 0.f, "seat without subsection is zero");
    check(PKCardSprite::getOutPos(3).scale == 0.f, "out position zero");
    check(PKCardSprite::getHandPos(0).interval == 10, "seat 0 read");
    // A card made before loading picks its frame up at its next setCard.
    early->setCard(0x53);
    check(early->getFace() == PKCardSprite::getFaceSpr(0x53), "frame after loading");
    early->release();
    return ok;
}

TEST(CardSpriteFresh, NothingBeforeLoadingAndZeroSeatsWithoutSubsection) {
    // Must be set before EXPECT_EXIT. In this style the child starts the binary anew and runs this
    // test from its beginning, so it writes its own sheet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    support::TempDir dir;
    std::string sheet = writeColourSheet(dir, "fresh.png", 10, 10, 0);
    // The exit status carries the result: 0 when all checks held, 1 otherwise. _Exit ends the
    // child at once, without running static destructors.
    EXPECT_EXIT(std::_Exit(freshProcessChecks(sheet) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
