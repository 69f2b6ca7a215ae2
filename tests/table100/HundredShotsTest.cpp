// The hundred-player table drawn at each design height from the shipped layout: idle, betting
// with chips on the areas, the five hands opened, a bettor's win and the banker's loss.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ColourSheet.h"
#include "HundredTable.h"
#include "LImage.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "Screenshot.h"
#include "Table100/NNCardSprite.h"
#include "Table100/PKCardSprite100.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBalance.h"
#include "Table100/WBetSeat.h"

using namespace hundred_test;

namespace {

// The area reads as felt, the win mark as red; the exact shades are the art's.
bool felt(const engine::Color4B& c) { return c.g > c.r + 20 && c.g > c.b + 10; }
// Red must lead both other channels by more than 50, so grey, white and black fail: equal channels
// give a lead of 0.
bool red(const engine::Color4B& c) { return c.r > c.g + 50 && c.r > c.b + 50; }

// Each test runs once per design height. The height sizes the table, scales the pixel lookups and
// ends the picture's file name, so runs at 540 and 640 do not overwrite each other's output.
class Shots : public HundredTest, public ::testing::WithParamInterface<int> {
protected:
    Shots() : HundredTest(GetParam(), true) {}
    support::PngImage shot(const std::string& name) {
        return support::shoot(*director_, dir_.file(name + ".png"),
                              "hundred_" + name + "_" + std::to_string(GetParam()) + ".png");
    }
    // Takes design coordinates, 960 wide and as high as the parameter, so a sprite's getPosition()
    // can be passed straight in.
    engine::Color4B at(const support::PngImage& img, float x, float y) { return img.atDesign(x, y, 960, float(GetParam())); }
    // A point of area a its labels and chips leave free.
    engine::Vec2 areaPoint(int a) { return t_->getBetSeat(a)->getPosition() + engine::Vec2(8, 40); }
};

TEST_P(Shots, IdleBettingAndOpenedHands) {
    seatBanker();
    gameInfo(tsIdle);
    frame();
    support::PngImage idle = shot("idle");
    for (int a = 0; a < 4; ++a) {
        WBetSeat* s = t_->getBetSeat(a);
        EXPECT_GE(s->getPosition().y, 100) << a;
        EXPECT_LE(s->getPosition().y + s->getSize().height, float(GetParam()) - 100) << a;
        EXPECT_TRUE(felt(at(idle, areaPoint(a).x, areaPoint(a).y))) << a;
    }

    t_->setTableState(tsStart);
    // 3 and 4 share no factor, so twelve steps give each pairing of the first argument (0 to 2)
    // with the last (0 to 3) exactly once.
    for (int i = 0; i < 12; ++i) t_->chipsAction(i % 3, 0, i % 4);
    t_->chipsAction(1, 1, 2);
    frames(20, 33);
    support::PngImage betting = shot("betting");
    // The chip panel slid in above the bottom edge; a chip lies on area 2.
    EXPECT_GE(t_->getChipPanel()->getPosition().y, 0);
    // The newest chip is probed because older ones may lie beneath it. The same point in the idle
    // picture is the reference, so the check does not depend on the chip's colours.
    const engine::Vec2 chip = t_->m_vChips.back().image->getPosition();
    EXPECT_FALSE(support::colorNear(at(betting, chip.x, chip.y), at(idle, chip.x, chip.y), 6));

    // Must come from new: deliver() deletes the message after its handler has run.
    auto* info = new Packets::SCGameInfo();
    info->state = tsDeal;
    info->m_btTime = 5;
    info->maxBet = 100000;
    // The high four bits run 1 to 13 and the low four 0 to 3, so i = 0 gives 0x10 and i = 13 gives
    // 0x11. The two cycles only meet again after 52 steps, so the 25 bytes all differ.
    for (int i = 0; i < 25; ++i) info->cards[i] = static_cast<uint8_t>(((i % 13) + 1) << 4 | (i % 4));
    for (int32_t& h : info->history) h = -1;
    deliver(info);
    frame();
    support::PngImage opened = shot("opened");
    for (int h = 0; h < 5; ++h) {
        NNCardSprite* s = t_->m_hands[h];
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->getState(), NNCARD_OPEN);
        int column = 0, row = 0;
        // The card is read back from the sprite, not from the message, since an opened hand may
        // hold its cards in another order than they were sent.
        ASSERT_TRUE(support::expectedCell(s->getCard(0), column, row));
        const engine::Vec2 p = s->getPosition();
        EXPECT_TRUE(support::colorNear(at(opened, p.x, p.y), support::cellColour(column, row, 0), 6)) << "hand " << h;
    }
}

TEST_P(Shots, ABettorsWinAndTheBankersLoss) {
    seatBanker();
    gameInfo(tsStart);
    frame();
    support::PngImage before = shot("before");
    Packets::SCGameOver100 over;
    over.result = 1200;
    over.bankerResult = -1200;
    t_->gameOver(&over);
    // Waiting is measured from the moment the window was shown, not from this line, so the picture
    // falls at least 900 ms into its display whatever the frame length.
    const int shown = t_->getBalance()->getShownAt();
    while (tick() - shown < 900) frame(30);
    support::PngImage win = shot("win");
    // The veil darkens the table outside the window.
    const engine::Color4B a = at(before, 5, float(GetParam()) / 2), b = at(win, 5, float(GetParam()) / 2);
    // Compares the summed channels. Equal sums pass too, so this only rules out a point that
    // became brighter.
    EXPECT_LE(int(b.r) + b.g + b.b, int(a.r) + a.g + a.b);
    while (t_->getBalance()->isVisible()) frame(100);

    // Seats the own player as banker for the second half. The loop above has let the first window
    // close, so getShownAt() below belongs to the new one.
    seatBanker(1000000, me_->getUserId());
    over.isBanker = 1;
    over.bankerResult = -5000;
    t_->gameOver(&over);
    const int shown2 = t_->getBalance()->getShownAt();
    while (tick() - shown2 < 900) frame(30);
    shot("loss");
    EXPECT_TRUE(t_->getBalance()->getTitle(1)->isVisible());
    EXPECT_TRUE(t_->getBalance()->isVisible());
}

TEST_P(Shots, WinningAreasShowTheirMarkOnceTheBankersHandIsOpen) {
    seatBanker();
    auto* d = new Packets::SCDeal();
    d->seconds = 15;
    d->orderCard = 0xC1;
    // Banker no niu; areas 0 and 2 niu-niu, areas 1 and 3 the same weak hand as the banker's.
    const uint8_t weak[5] = {0x10, 0x21, 0x32, 0x43, 0x60};
    // All five count ten (J, Q, K, 10, 10), while no three of the weak hand's 3, 4, 5, 6, 8 add up
    // to a multiple of ten. Hand 0 is the banker's and hand a + 1 belongs to area a, so hands 1
    // and 3 are areas 0 and 2.
    const uint8_t strong[5] = {0x90, 0xA1, 0xB2, 0x83, 0x80};
    for (int h = 0; h < 5; ++h)
        for (int i = 0; i < 5; ++i) d->cards[h * 5 + i] = (h == 1 || h == 3) ? strong[i] : weak[i];
    deliver(d);
    // Bounded at 100 frames of 10 ms, so a deal that does not start ends in a failed check below
    // instead of an endless loop.
    for (int i = 0; i < 100 && t_->m_nDealStarted == 0; ++i) frame(10);
    const int start = tick();
    while (tick() - start < 6000) frame(50);
    support::PngImage dealing = shot("dealing");
    while (!t_->getBankerHandOpened() && tick() - start < 14000) frame(50);
    ASSERT_EQ(t_->getBankerHandOpened(), 1);
    // One more frame after the flag is set, so the picture includes what the opened hand causes to
    // be drawn.
    frame();
    support::PngImage results = shot("results");
    for (int a = 0; a < 4; ++a) {
        const engine::Vec2 p = areaPoint(a);
        EXPECT_FALSE(red(at(dealing, p.x, p.y))) << a;
        EXPECT_EQ(red(at(results, p.x, p.y)), a == 0 || a == 2) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, Shots, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

}  // namespace
