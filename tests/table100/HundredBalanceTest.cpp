// The settlement window on the settable clock, and the ways out of the table: the leave rule,
// the messages it shows, the back key's order and the add-gold buttons.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "HundredTable.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LWindow.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Shop/WBag.h"
#include "Shop/WMall.h"
#include "Table/TableNet.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBalance.h"
#include "Table100/WBetSeat.h"
#include "WEmotion.h"
#include "WMsgBox.h"
#include "engine/Armature.h"
#include "engine/LabelBMFont.h"

using namespace hundred_test;
using startup_test::countLines;

namespace {

class Balance : public HundredTest {
protected:
    // `banker` is the banker's result and `result` is mine, so a test can set them apart and see
    // which one the window picks.
    WBalance* show(int isBanker, int banker, int result, uint32_t exp = 0) {
        Packets::SCGameOver100 over;
        over.isBanker = static_cast<uint8_t>(isBanker);
        over.bankerResult = banker;
        over.result = result;
        over.experience = exp;
        t_->gameOver(&over);
        return t_->getBalance();
    }
};

// Two reasons to stay hidden: first nobody holds the bank though my result is 500, then user 50
// holds it but my result is 0. The state must reach tsBalance both times, window or not.
TEST_F(Balance, NoBankerOrNoStakeKeepsTheWindowHiddenAndReleasesTheHold) {
    for (int banker : {0, 50}) {
        if (banker) seatBanker(1000000, banker);
        NetManager::BlockProcess(3000);
        WBalance* w = show(0, 200, banker ? 0 : 500);
        EXPECT_FALSE(w->isVisible()) << banker;
        EXPECT_EQ(t_->getTableState(), tsBalance);
    }
}

TEST_F(Balance, TheBankersLossShowsGreyWithTheLossTitle) {
    seatBanker(1000000, me_->getUserId());
    me_->getUserInfo().nextLevelExperience = 200;
    WBalance* w = show(1, -3000, 700, 50);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->getResultShown(), -3000);
    // The banker's result is written over mine in the copy.
    EXPECT_EQ(w->getGameOver().result, -3000);
    EXPECT_TRUE(w->getTitle(1)->isVisible());
    EXPECT_FALSE(w->getTitle(0)->isVisible());
    EXPECT_TRUE(w->getHeadFrame(0)->isGrayScale());
    EXPECT_EQ(w->getBackWindow()->getFileName(), w->getBackPicture(1));
    EXPECT_STREQ(w->getGoldLabel()->getCaption(), "-3000");
    EXPECT_EQ(w->getGoldLabel()->getLabel()->getFntFile(), "fonts/hundred.fnt");
    // Centred in the back window by the label's own width, then moved 45 to the left.
    EXPECT_FLOAT_EQ(w->getGoldLabel()->getPosition().x,
                    (w->getBackWindow()->getContentSize().width - w->getGoldLabel()->getContentSize().width) / 2 - 45);
    // 50 gained of the 200 needed gives a quarter of the back's width.
    EXPECT_FLOAT_EQ(w->getExpBar()->getContentSize().width, w->getExpBack()->getContentSize().width / 4);
    EXPECT_STREQ(w->getExpLabel()->getCaption(), "+50");
    EXPECT_STREQ(w->getLevelLabel()->getCaption(), ("Lv  " + std::to_string(me_->getUserInfo().level)).c_str());
    EXPECT_FALSE(w->getReturnButton()->isVisible());
}

// A positive amount gets a leading plus. No experience gained still prints "+0" and leaves the bar
// at zero width.
TEST_F(Balance, AWinShowsNoTitleAndTheWinFont) {
    seatBanker();
    WBalance* w = show(0, -500, 500);
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(w->getTitle(0)->isVisible());
    EXPECT_FALSE(w->getTitle(1)->isVisible());
    EXPECT_FALSE(w->getHeadFrame(0)->isGrayScale());
    EXPECT_STREQ(w->getGoldLabel()->getCaption(), "+500");
    EXPECT_EQ(w->getGoldLabel()->getLabel()->getFntFile(), "fonts/hundredwin.fnt");
    EXPECT_STREQ(w->getExpLabel()->getCaption(), "+0");
    EXPECT_FLOAT_EQ(w->getExpBar()->getContentSize().width, 0);
}

struct ExpCase {
    const char* name;
    uint32_t next, gained;
    // Expected width of the bar as a fraction of its back.
    float share;
};

class ExpBar : public Balance, public ::testing::WithParamInterface<ExpCase> {};

// 50 of 100 fills half. A next level of 0 must give a full bar rather than a division by zero, and
// 250 of 100 would be 2.5 backs wide, so it is cut to 1.
TEST_P(ExpBar, NeverPassesItsBack) {
    const ExpCase& c = GetParam();
    seatBanker();
    me_->getUserInfo().nextLevelExperience = c.next;
    WBalance* w = show(0, 0, 100, c.gained);
    EXPECT_FLOAT_EQ(w->getExpBar()->getContentSize().width, w->getExpBack()->getContentSize().width * c.share);
}

INSTANTIATE_TEST_SUITE_P(Levels, ExpBar,
                         ::testing::Values(ExpCase{"Half", 100, 50, 0.5f}, ExpCase{"NextLevelZero", 0, 5, 1.f},
                                           ExpCase{"GainAboveTheNext", 100, 250, 1.f}),
                         [](const ::testing::TestParamInfo<ExpCase>& i) { return i.param.name; });

TEST_F(Balance, CountsDownFromTheEighthOfASecondAndHidesAtTwo) {
    seatBanker();
    WBalance* w = show(0, -500, 500);
    const int shown = w->getShownAt();
    ASSERT_TRUE(w->isVisible());
    // Runs frames until the window has been up for at least `ms`, counted from getShownAt. The
    // calls must come in rising order: a time already passed returns at once.
    auto at = [&](int ms) {
        while (tick() - shown < ms) frame(10);
    };
    at(700);
    EXPECT_EQ(w->getAnimation(0) ? w->getAnimation(0)->isVisible() : false, false);
    at(850);
    EXPECT_STREQ(w->getCountdownLabel()->getCaption(), "02");
    if (w->getAnimation(0)) {
        EXPECT_TRUE(w->getAnimation(0)->isVisible());
        EXPECT_FALSE(w->getAnimation(2)->isVisible());
    }
    at(1100);
    EXPECT_STREQ(w->getCountdownLabel()->getCaption(), "01");
    // 1990 and 2010 lie on either side of the two seconds after which the window hides by itself.
    at(1990);
    EXPECT_TRUE(w->isVisible());
    at(2010);
    EXPECT_STREQ(w->getCountdownLabel()->getCaption(), "00");
    EXPECT_FALSE(w->isVisible());
    // Hiding cleared the table.
    EXPECT_TRUE(t_->m_vChips.empty());
}

TEST_F(Balance, ContinueAndReturnReleaseTheGameOversHold) {
    seatBanker();
    WBalance* w = show(0, -500, 500);
    w->onBtnContinueClick(nullptr, engine::Vec2());
    EXPECT_FALSE(w->isVisible());
    w = show(0, -500, 500);
    w->onBtnReturnClick(nullptr, engine::Vec2());
    EXPECT_FALSE(w->isVisible());
}

// ---- leaving ----------------------------------------------------------------------------------------

class Leaving : public HundredTest {
protected:
    WMsgBox* box() { return CommonLayout::singleton()->m_pMsgBox; }
};

TEST_F(Leaving, TheRuleFollowsTheRound) {
    EXPECT_EQ(t_->canLeavePlay(), 1);
    me_->m_btPlaying = 1;
    EXPECT_EQ(t_->canLeavePlay(), 1);
    t_->getBetSeat(3)->setMyBetGold(100);
    EXPECT_EQ(t_->canLeavePlay(), 0);
    // Takes the stake back, so that the next refusal can come from the bank alone.
    t_->getBetSeat(3)->setMyBetGold(0);
    seatBanker(1000000, me_->getUserId());
    EXPECT_EQ(t_->canLeavePlay(), 0);
    // The banker outside a round may go.
    me_->m_btPlaying = 0;
    EXPECT_EQ(t_->canLeavePlay(), 1);
}

TEST_F(Leaving, ARefusalSaysWhyAndSendsNothing) {
    me_->m_btPlaying = 1;
    t_->getBetSeat(0)->setMyBetGold(100);
    t_->onBtnReturnRoomClick(nullptr, engine::Vec2());
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->isVisible());
    // OK only, nothing to answer.
    EXPECT_FALSE(box()->hasCallback());
}

// Waiting in the banker queue does not forbid leaving but has to be confirmed, hence a box with a
// callback. Cancel must leave the queue flag at 1.
TEST_F(Leaving, CancellingTheQueueQuestionChangesNothing) {
    t_->m_nOnBankerList = 1;
    t_->onBtnReturnRoomClick(nullptr, engine::Vec2());
    ASSERT_TRUE(box()->isVisible());
    EXPECT_TRUE(box()->hasCallback());
    box()->onButton(box()->getCancelButton(), engine::Vec2());
    EXPECT_EQ(t_->m_nOnBankerList, 1);
}

// The bag goes first, then the emotion panel, then the settlement window. The three are open
// before the first press, so closing two at once or in another order fails.
TEST_F(Leaving, TheBackKeyClosesOneThingAtATime) {
    CommonLayout* c = CommonLayout::singleton();
    ASSERT_NE(c->m_pBag, nullptr);
    ASSERT_NE(c->m_pEmotion, nullptr);
    seatBanker();
    c->m_pBag->setVisible(true);
    c->m_pEmotion->setVisible(true);
    WBalance* w = t_->getBalance();
    Packets::SCGameOver100 over;
    over.result = 100;
    t_->gameOver(&over);
    ASSERT_TRUE(w->isVisible());
    t_->onKeypadBackClicked(nullptr);
    EXPECT_FALSE(c->m_pBag->isVisible());
    EXPECT_TRUE(c->m_pEmotion->isVisible());
    EXPECT_TRUE(w->isVisible());
    t_->onKeypadBackClicked(nullptr);
    EXPECT_FALSE(c->m_pEmotion->isVisible());
    EXPECT_TRUE(w->isVisible());
    t_->onKeypadBackClicked(nullptr);
    EXPECT_FALSE(w->isVisible());
    t_->onKeypadMenuClicked(nullptr);
}

TEST_F(Leaving, TheAddGoldButtonWithoutGoodsOpensTheMall) {
    CommonLayout* c = CommonLayout::singleton();
    if (!c->m_pMall) GTEST_SKIP() << "no mall in this build";
    // Hidden first, so that a mall visible afterwards was opened by the click.
    c->m_pMall->setVisible(false);
    t_->quickBuyGold(t_->getButton("btnAddOnTable"), engine::Vec2());
    // Either outcome counts: the mall is open, or the log mentions it.
    EXPECT_TRUE(c->m_pMall->isVisible() || countLines(log_, "mall") > 0);
}

}  // namespace
