// The result window against a loopback server: the round view, the gate view 2 s after a
// final result (won with its stars, lost with or without the hero), and the bytes its buttons
// send.
#include <gtest/gtest.h>

#include <functional>

#include "CommonLayout.h"
#include "FightFixture.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "SceneSinggleHall.h"
#include "SinggleBalance.h"
#include "WMsgBox.h"
#include "LUIManager.h"
#include "engine/TouchDispatcher.h"

using namespace fight_test;
using namespace campaign_test;

namespace {

// Drives the result window with messages from a loopback server and checks what it shows and what
// its buttons send back. A test opens the hall and a gate, plays a hand, then sends a result whose
// first number picks the view. The round view appears with the result and the gate view comes
// later, so tests wait for it before they use its buttons. Frames are stepped by hand, which lets
// the star, bar and label animations be checked at chosen moments.
enum : uint16_t { kCSGetScreen = 364, kCSGoBuy = 374 };

// A plain function, so that checks written as lambdas without captures can reach the window; each
// call asks the scene again.
SinggleBalance* window() { return fight()->getBalance(); }

class Balance : public FightClient {
protected:
    // One monster (life 30) and a round played up to its result.
    void roundTo(const Bytes& result) {
        // Each step builds on the one before: hall, gate, cards, finished deal, then the two
        // button handlers called directly. An ASSERT that fails in here ends only this helper, not
        // the calling test.
        hall();
        gate(1, {{1, 30, 1, 1}}, 1);
        ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
        ASSERT_TRUE(dealDone());
        fight()->onBtnHintCardClick(nullptr, engine::Vec2());
        fight()->onBtnTestClick(nullptr, engine::Vec2());
        NetManager::BlockProcess(0);
        // Drops what the round itself sent, so that later counts cover only the buttons' requests.
        server_.clearReceived();
        ASSERT_TRUE(sendAndWait(kBalance, result, "SCBalanceHandle==="));
    }
};

struct ViewCase {
    const char* name;
    Bytes result;
    std::function<void()> check;
};
std::ostream& operator<<(std::ostream& os, const ViewCase& c) { return os << c.name; }
class Views : public Balance, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(Views, FollowTheResult) {
    roundTo(GetParam().result);
    GetParam().check();
}

// A final result has no next round to continue to; the gate view takes over by itself after the
// wait.
void roundViewWithoutContinue() {
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->balanceState1->isVisible());
    EXPECT_FALSE(window()->btnContinue->isVisible());
}

// The first number of balance() is the verdict: 0 goes on, 255 is lost, others are won with up to
// three stars. The second is the damage to the hero. A record such as {10, 1, 0} is 10 damage to
// seat 1, which leaves 30 - 10 = 20 life.
const ViewCase kViews[] = {
    {"RoundGoesOn", balance(0, 4, {{10, 1, 0}}),
     [] {
         EXPECT_TRUE(window()->balanceState1->isVisible());
         EXPECT_FALSE(window()->balanceState2->isVisible());
         EXPECT_TRUE(window()->btnContinue->isVisible());
         EXPECT_FALSE(window()->btnClose->isVisible());
         EXPECT_STREQ(window()->lbBossLifeNum->getCaption(), "20/30");
         EXPECT_STREQ(window()->lbMineShangHaiNum->getCaption(), "-4");
     }},
    {"WonTwoStars", balance(2, 1, {{30, 1, 1}}),
     [] {
         roundViewWithoutContinue();
         EXPECT_EQ(window()->m_resultPending, 1);
         EXPECT_EQ(NetManager::getBlockPacketId(), 369);
         EXPECT_FALSE(window()->balanceState2->isVisible());
         SinggleDataControl::singeton()->m_screenId = 0;
     }},
    {"LostHeroAlive", balance(255, 3, {{3, 1, 0}}), [] { roundViewWithoutContinue(); }},
};
INSTANTIATE_TEST_SUITE_P(Fight, Views, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Balance, AWonGateShowsItsViewTwoSecondsLaterAndLetsTheNextMessageGo) {
    roundTo(balance(2, 1, {{30, 1, 1}}));
    hub()->m_screenId = 0;
    const int shown = tick();
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 20));
    EXPECT_GE(tick() - shown, 1980);
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    EXPECT_TRUE(window()->imgWin->isVisible());
    EXPECT_FALSE(window()->imgLost->isVisible());
    // Stars one after the other, half a second each.
    EXPECT_TRUE(window()->imgWinstar[0]->isVisible());
    EXPECT_FALSE(window()->imgWinstar[1]->isVisible());
    // 10 frames of 40 ms are 400 ms, short of the half second; four more reach 560 ms and bring
    // the second star. The 800 ms after that would be enough for a third, which a result of 2 must
    // not give.
    frames(10, 40);
    EXPECT_FALSE(window()->imgWinstar[1]->isVisible());
    frames(4, 40);
    EXPECT_TRUE(window()->imgWinstar[1]->isVisible());
    frames(20, 40);
    EXPECT_FALSE(window()->imgWinstar[2]->isVisible());
    EXPECT_EQ(window()->m_starIndex, 0);
    EXPECT_TRUE(window()->btnNextlevel->isVisible());
    EXPECT_FALSE(window()->btnRepeat->isVisible());
    EXPECT_EQ(hub()->m_gameCount, 0);
    EXPECT_EQ(hub()->m_screenId, 1);
    EXPECT_EQ(window()->m_resultPending, 0);
}

// The result 7 is cut to three stars. 24 frames of 40 ms are 960 ms, just short of the third star
// at one second; three more make 1080 ms. The last 800 ms leave room for a fourth, and the index
// must be back at 0.
TEST_F(Balance, AResultAboveThreeShowsThreeStars) {
    roundTo(balance(7, 1, {{30, 1, 1}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    // Kept to three: the third starts a second after the first and no fourth is asked for.
    frames(24, 40);
    EXPECT_FALSE(window()->imgWinstar[2]->isVisible());
    frames(3, 40);
    EXPECT_TRUE(window()->imgWinstar[2]->isVisible());
    frames(20, 40);
    for (LImage* star : window()->imgWinstar) EXPECT_TRUE(star->isVisible());
    EXPECT_EQ(window()->m_starIndex, 0);
}

TEST_F(Balance, ALossWithTheHeroAliveCentresTheReplay) {
    roundTo(balance(255, 3, {{3, 1, 0}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    EXPECT_TRUE(window()->imgLost->isVisible());
    EXPECT_FALSE(window()->btnRepeat->isVisible());
    EXPECT_FLOAT_EQ(window()->btnReplaying->getPositionX(),
                    (window()->balanceState2->getContentSize().width - window()->btnReplaying->getContentSize().width) / 2);
}

TEST_F(Balance, ALossWithTheHeroDeadOffersTheRevive) {
    roundTo(balance(255, 12, {{3, 1, 0}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    EXPECT_TRUE(window()->btnRepeat->isVisible());
    EXPECT_STREQ(window()->m_lbRevivePrice->getCaption(), "12");
    // The tag holds the button's uncentred x, where it has to stand while the revive button is
    // shown.
    EXPECT_FLOAT_EQ(window()->btnReplaying->getPositionX(), static_cast<float>(window()->btnReplaying->getTag()));
    // Enough diamonds: the revive goes out.
    if (!PlayerManager::Myself()) {
        Packets::CLIENTUSER user{};
        user.userId = 1;
        PlayerManager::Singleton()->newPlayer(&user);
    }
    // Exactly the price shown, so equality has to be enough to buy.
    PlayerManager::Myself()->getUserInfo().diamonds = 12;
    window()->onBtnRepateClick(nullptr, engine::Vec2());
    auto frames = sent(kCSGoBuy);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Bytes{255});
    EXPECT_FALSE(window()->isVisible());
}

// 45 damage finishes a monster of 30 life. The boss's bar is m_bars[1] and falls to 0, while the
// hero took nothing and m_bars[0] is full without moving.
TEST_F(Balance, BarsFallInFifteenStepsAndTheBossDamageIsCapped) {
    roundTo(balance(0, 0, {{45, 1, 1}}));
    SinggleBalance* w = window();
    // The damage is capped by the boss's life as the record holds it after the round: none left.
    EXPECT_STREQ(w->lbBossShangHaiNum->getCaption(), "");
    // No damage: no number.
    EXPECT_STREQ(w->lbMineShangHaiNum->getCaption(), "");
    ASSERT_TRUE(w->m_bars[1].active);
    int steps = 0;
    float last = w->m_bars[1].currentWidth;
    if (w->imgBossLifeNum->getContentSize().width != last) ++steps;
    last = w->imgBossLifeNum->getContentSize().width;
    // Forty frames are an upper bound, so a bar that never finishes fails the count instead of
    // hanging the test.
    for (int i = 0; i < 40 && w->m_bars[1].active; ++i) {
        frame(16);
        float now = w->imgBossLifeNum->getContentSize().width;
        if (now != last) ++steps;
        last = now;
    }
    EXPECT_EQ(steps, 15);
    EXPECT_FLOAT_EQ(last, 0);
    // The hero at full life: a full bar at once, no fall.
    EXPECT_EQ(w->m_bars[0].active, 0);
    EXPECT_FLOAT_EQ(w->imgMineLifeNum->getContentSize().width, static_cast<float>(w->m_lifeBarWidth));
}

TEST_F(Balance, ADamageWithinTheBossLifeShowsAsDealt) {
    // 20 of 30 life are left after the round, so a damage of 10 stays under the cap and is shown
    // whole.
    roundTo(balance(0, 2, {{10, 1, 0}}));
    EXPECT_STREQ(window()->lbBossShangHaiNum->getCaption(), "-10");
    EXPECT_STREQ(window()->lbMineShangHaiNum->getCaption(), "-2");
    // The rise is the baseline's y plus 10.
    const float y0 = window()->m_hurtBasePos.y;
    // 70 frames of 33 ms are 2310 ms, enough for the number to rise and fade out. It ends y0 + 10
    // above its start at y0, hence y0 twice in the expected height.
    frames(70, 33);
    EXPECT_NEAR(window()->lbBossShangHaiNum->getPositionY(), y0 + y0 + 10, 0.5f);
    EXPECT_EQ(window()->lbBossShangHaiNum->getOpacity(), 0);
    // The boss's shake ends where it began, its tag back at 0; the hero's stays at 4.
    EXPECT_EQ(window()->imgBossIcon->getTag(), 0);
    EXPECT_EQ(window()->imgMyIcon->getTag(), 4);
}

TEST_F(Balance, TheStripMarksEachCondition) {
    hall();
    // The four condition numbers give three labels: monster id 2 to beat, 5 rounds at most, a hand
    // of type 3 or better; the closing 0 adds none.
    gate(1, {{1, 30, 1, 1}, {2, 30, 1, 2}}, 2, {2, 5, 3, 0});
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 4, {{5, 1, 0}, {6, 2, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(1, 1, {{30, 2, 1}}), "SCBalanceHandle==="));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    auto& labels = window()->m_conditionLabels;
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_STREQ(labels[0]->getCaption(), ("1.战胜" + hub()->getName(2, 0)).c_str());
    EXPECT_STREQ(labels[1]->getCaption(), "2.在5回合内战胜对手");
    EXPECT_STREQ(labels[2]->getCaption(), "3.获得牛三及以上牌型");
    for (LLabelTTF* l : labels) EXPECT_NE(l->getChildByTag(200), nullptr);
    EXPECT_GT(labels[1]->getPositionX(), labels[0]->getPositionX());
}

TEST_F(Balance, ContinueAsksForTheNextRound) {
    roundTo(balance(0, 4, {{10, 1, 0}}));
    window()->onBtnContinueClick(nullptr, engine::Vec2());
    auto frames = sent(kCSCardData);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Bytes{0});
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(Balance, CloseAsksForTheHallDataAndLeaves) {
    roundTo(balance(255, 3, {{3, 1, 0}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    window()->onBtnCloseClick(nullptr, engine::Vec2());
    auto frames = sent(kCSGetScreen);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Bytes{0});
    EXPECT_EQ(SceneManager::scene(), SceneSinggleHall::singleton());
}

// The request carries gate 1 and hero 1. Leaving the fight for a replay must not also send an
// exit, so m_sendExit is 0; it and m_waitScreen are put back for the tests that follow.
TEST_F(Balance, ReplayAsksForTheSameGateWithoutAnExit) {
    roundTo(balance(255, 3, {{3, 1, 0}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    hub()->m_vit = 2;
    window()->onBtnReplayingClick(nullptr, engine::Vec2());
    auto frames = sent(kCSGetScreen);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, (Bytes{1, 1}));
    EXPECT_EQ(fight()->m_sendExit, 0);
    EXPECT_TRUE(hub()->m_waitScreen);
    hub()->m_waitScreen = false;
    fight()->m_sendExit = 1;
}

TEST_F(Balance, NoStaminaOrNoNextGateSendsNothing) {
    roundTo(balance(2, 1, {{30, 1, 1}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    hub()->m_vit = 0;
    window()->onBtnNextlevelClick(nullptr, engine::Vec2());
    EXPECT_NE(boxText().find("体力值不够"), std::string::npos);
    EXPECT_EQ(SceneManager::scene(), SceneSinggleHall::singleton());
    // The stamina is still 0 here, yet the message is about the gate: whether a next gate exists
    // is checked before the stamina.
    hub()->m_currScreenId = hub()->m_gateCount;
    window()->onBtnNextlevelClick(nullptr, engine::Vec2());
    EXPECT_NE(boxText().find("下一关卡尚未开放"), std::string::npos);
    // Past the map's twenty buttons no button answers: the same message, the hall.
    if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->setVisible(false);
    hub()->m_currScreenId = 25;
    window()->onBtnNextlevelClick(nullptr, engine::Vec2());
    EXPECT_NE(boxText().find("下一关卡尚未开放"), std::string::npos);
    EXPECT_EQ(SceneManager::scene(), SceneSinggleHall::singleton());
    EXPECT_TRUE(sent(kCSGetScreen).empty());
}

}  // namespace

// ---- prize chest ------------------------------------------------------------------------------

namespace {

enum : uint16_t { kCSGoPrize = 378 };

// counts holds diamonds, coupons, stamina and gold in that order. texts and offsets have one entry
// per visible item, so kinds with a count of 0 are left out.
struct PrizeCase {
    const char* name;
    int32_t counts[4];
    std::vector<std::string> texts;
    std::vector<engine::Vec2> offsets;  // from the first item
};
std::ostream& operator<<(std::ostream& os, const PrizeCase& c) { return os << c.name; }
class Prizes : public Balance, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(Prizes, OneItemPerKindWon) {
    const PrizeCase& c = GetParam();
    roundTo(balance(3, 0, {{30, 1, 1}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    server_.clearReceived();
    send(kGoPrize, packettest::cat({packettest::le32(c.counts[0]), packettest::le32(c.counts[1]),
                                    packettest::le32(c.counts[2]), packettest::le32(c.counts[3])}));
    ASSERT_TRUE(until([] { return window()->m_chestFrame->isVisible(); }));
    window()->onBtnCloseClick1(nullptr, engine::Vec2());
    // A second tap while the chest opens must not send a second request.
    window()->onBtnCloseClick1(nullptr, engine::Vec2());
    EXPECT_FALSE(window()->m_chestFrame->isVisible());
    EXPECT_FALSE(window()->m_prizeFrame->isVisible());
    EXPECT_EQ(sent(kCSGoPrize).size(), 1u);
    // The prizes show when the opening ends.
    ASSERT_TRUE(until([] { return window()->m_prizeFrame->isVisible(); }, 33));
    size_t shown = 0;
    for (LWindow* item : window()->m_items) shown += item->isVisible();
    ASSERT_EQ(shown, c.texts.size());
    const engine::Vec2 origin = window()->m_items[0]->getPosition();
    for (size_t k = 0; k < c.texts.size(); ++k) {
        auto* num = dynamic_cast<LLabelTTF*>(window()->m_items[k]->getChildByTag(100));
        ASSERT_NE(num, nullptr);
        EXPECT_EQ(std::string(num->getCaption()), c.texts[k]) << k;
        EXPECT_EQ(window()->m_items[k]->getPosition() - origin, c.offsets[k]) << k;
    }
    window()->onBtnContinueClick(nullptr, engine::Vec2());
    EXPECT_FALSE(window()->m_prizeFrame->isVisible());
}

// Items fill two columns 180 apart, with a second row 125 lower, and leave no hole for a kind not
// won: coupons and gold take the first two slots. With nothing won one slot remains, with an empty
// text.
const PrizeCase kPrizes[] = {
    {"CouponsAndGold", {0, 5, 0, 1000}, {"礼券X5", "金币X1000"}, {{0, 0}, {180, 0}}},
    {"AllFourInASquare", {1, 1, 1, 1}, {"钻石X1", "礼券X1", "体力X1", "金币X1"}, {{0, 0}, {180, 0}, {0, -125}, {180, -125}}},
    {"DiamondsAlone", {7, 0, 0, 0}, {"钻石X7"}, {{0, 0}}},
    {"NothingShowsOneEmptySlot", {0, 0, 0, 0}, {""}, {{0, 0}}},
};
INSTANTIATE_TEST_SUITE_P(Fight, Prizes, ::testing::ValuesIn(kPrizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- taps through the window manager ---------------------------------------------------------

namespace {

// A finger on a result button, the way the player's tap travels: through the scene's windows
// (the conditions strip lies over the buttons and must let it through).
class BalanceTaps : public FightClient {
protected:
    // Presses and lifts at the control's centre through the window manager, which picks the
    // receiver; calling the handler directly would not notice a window lying on top.
    void touch(LControl* c) {
        const engine::Vec2 at = c->getWorldPosition() + engine::Vec2(c->getContentSize().width / 2, c->getContentSize().height / 2);
        engine::Touch t(1, at);
        fight()->getUIManager()->ccTouchBegan(&t);
        fight()->getUIManager()->ccTouchEnded(&t);
    }
};

TEST_F(BalanceTaps, TheNextGateButtonTakesAFinger) {
    hall();
    gate(1, {{1, 30, 1, 1}}, 1);
    ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
    fight()->onBtnHintCardClick(nullptr, engine::Vec2());
    fight()->onBtnTestClick(nullptr, engine::Vec2());
    NetManager::BlockProcess(0);
    ASSERT_TRUE(sendAndWait(kBalance, balance(3, 0, {{30, 1, 1}}), "SCBalanceHandle==="));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    // 40 frames of 50 ms are 2 s, so the three stars, half a second apart, have all started before
    // the tap.
    frames(40, 50);
    server_.clearReceived();
    touch(window()->btnNextlevel);
    auto frames = sent(kCSGetScreen);
    ASSERT_EQ(frames.size(), 1u);
    // The gate after 1, then the chosen hero.
    EXPECT_EQ(frames[0].body, (Bytes{2, hub()->m_currPeopleID}));
}

}  // namespace
