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

using namespace fight_test;
using namespace campaign_test;

namespace {

enum : uint16_t { kCSGetScreen = 364, kCSGoBuy = 374 };

SinggleBalance* window() { return fight()->getBalance(); }

class Balance : public FightClient {
protected:
    // One monster (life 30) and a round played up to its result.
    void roundTo(const Bytes& result) {
        hall();
        gate(1, {{1, 30, 1, 1}}, 1);
        ASSERT_TRUE(sendAndWait(kCardData, cardData(1, 3, {{5, 1, 0}}), "SCCardDataHandle"));
        ASSERT_TRUE(dealDone());
        fight()->onBtnHintCardClick(nullptr, engine::Vec2());
        fight()->onBtnTestClick(nullptr, engine::Vec2());
        NetManager::BlockProcess(0);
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

void roundViewWithoutContinue() {
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->balanceState1->isVisible());
    EXPECT_FALSE(window()->btnContinue->isVisible());
}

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
    EXPECT_TRUE(window()->imgWinstar[0]->isVisible());
    EXPECT_TRUE(window()->imgWinstar[1]->isVisible());
    EXPECT_FALSE(window()->imgWinstar[2]->isVisible());
    EXPECT_TRUE(window()->btnNextlevel->isVisible());
    EXPECT_FALSE(window()->btnRepeat->isVisible());
    EXPECT_EQ(hub()->m_gameCount, 0);
    EXPECT_EQ(hub()->m_screenId, 1);
    EXPECT_EQ(window()->m_resultPending, 0);
}

TEST_F(Balance, AResultAboveThreeShowsThreeStars) {
    roundTo(balance(7, 1, {{30, 1, 1}}));
    ASSERT_TRUE(until([] { return window()->balanceState2->isVisible(); }, 50));
    for (LImage* star : window()->imgWinstar) EXPECT_TRUE(star->isVisible());
    EXPECT_EQ(window()->m_starIndex, 3);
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
    EXPECT_FLOAT_EQ(window()->btnReplaying->getPositionX(), static_cast<float>(window()->btnReplaying->getTag()));
    // Enough diamonds: the revive goes out.
    if (!PlayerManager::Myself()) {
        Packets::CLIENTUSER user{};
        user.userId = 1;
        PlayerManager::Singleton()->newPlayer(&user);
    }
    PlayerManager::Myself()->getUserInfo().diamonds = 12;
    window()->onBtnRepateClick(nullptr, engine::Vec2());
    auto frames = sent(kCSGoBuy);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Bytes{255});
    EXPECT_FALSE(window()->isVisible());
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
    hub()->m_currScreenId = hub()->m_gateCount;
    window()->onBtnNextlevelClick(nullptr, engine::Vec2());
    EXPECT_NE(boxText().find("下一关卡尚未开放"), std::string::npos);
    EXPECT_TRUE(sent(kCSGetScreen).empty());
}

}  // namespace
