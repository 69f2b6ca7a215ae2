// The demonstration round on the real five-seat table: the made-up seating and messages,
// their timing, that nothing of it reaches the loopback server nor holds back what the server
// sends, both ways the tutorial starts, and the own player after the end at a real table.
#include <gtest/gtest.h>

#include <cstring>

#include "CardSprite.h"
#include "CommonLayout.h"
#include "GuideFixture.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LUIManager.h"
#include "Login/WRegister.h"
#include "NetError.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNotice.h"
#include "Reward/WTask.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "Table/GamePlayer.h"
#include "Table/ScenePlay.h"
#include "Table/TableNet.h"
#include "Table/WGameGuidelines.h"
#include "Table/WTableControlPanel.h"
#include "TimerSprite.h"
#include "UIConfig.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"

using namespace guide_test;
using packettest::cat;
using packettest::le16;

namespace {

GamePlayer* seat(int slot) { return static_cast<GamePlayer*>(PlayerManager::Singleton()->getSeat(slot)); }

class Demo : public GuideTest {
protected:
    // Runs frames until pred holds (bounded by ms of the clock); the clock it took.
    int clockUntil(const std::function<bool()>& pred, int ms) {
        const int from = tick();
        while (!pred() && tick() - from < ms) frame(33);
        return tick() - from;
    }
};

TEST_F(Demo, TheRoundPlaysOnTheRealTableAndNothingOfItReachesTheServer) {
    start();
    playTo(11);
    frame();
    ScenePlay* play = ScenePlay::instance();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(SceneManager::scene(), play);
    EXPECT_TRUE(play->getUIManager()->hasControl(guide()));
    EXPECT_TRUE(TableNet::isOffline());
    Player* me = PlayerManager::Myself();
    EXPECT_EQ(me->getUserInfo().seat, 1);
    EXPECT_EQ(seat(0), me);
    struct Expect {
        int slot, id;
        const char* nickname;
        int flags;
    };
    for (const Expect& e : {Expect{2, 1, "我是高手", 1}, Expect{3, 2, "心情真好", 0}}) {
        GamePlayer* p = seat(e.slot);
        ASSERT_NE(p, nullptr) << e.slot;
        EXPECT_EQ(p->getUserId(), e.id);
        EXPECT_STREQ(p->getUserInfo().nickname, e.nickname);
        EXPECT_EQ(p->getUserInfo().flags, e.flags);
        EXPECT_EQ(p->getUserInfo().gold, 99999999);
        EXPECT_EQ(p->getUserInfo().level, 99u);
        // Everything else is the own record's.
        EXPECT_STREQ(p->getUserInfo().account, me->getUserInfo().account);
    }
    EXPECT_EQ(SceneRoom::singleton()->m_nRate, 100);
    EXPECT_FALSE(play->m_pBtnMenuReturn->isEnabled());
    EXPECT_FALSE(play->getControlPanel()->getReturnButton()->isEnabled());
    // The back key is swallowed; the table stays.
    play->onKeypadBackClicked(nullptr);
    frame();
    EXPECT_TRUE(guide()->isVisible());
    EXPECT_EQ(SceneManager::scene(), play);
    run(200);
    EXPECT_TRUE(play->getTimer()->isAutoHide());

    playTo(12);
    const uint8_t first[5] = {0x02, 0x73, 0x80, 0xC2, 0};
    EXPECT_EQ(std::memcmp(me->m_Hand, first, 4), 0);
    // The start's 2 s hold stays off the network: a real blocking message runs at once.
    EXPECT_LT(heldFor(tick()), 300);
    // Nothing waits for an answer the server will never send.
    EXPECT_FALSE(NetError::Singleton()->isWaiting());

    playTo(13);
    EXPECT_EQ(play->m_banker, nullptr);
    clockUntil([play] { return play->m_banker != nullptr; }, 3000);
    EXPECT_GT(tick() - stepBegan_, 2000);
    EXPECT_LE(tick() - stepBegan_, 2033);
    EXPECT_EQ(play->m_banker, seat(3));
    EXPECT_LT(heldFor(tick()), 300);

    playTo(14);
    EXPECT_EQ(me->m_Hand[4], 0x51);
    playTo(15);
    GamePlayer* own = seat(0);
    ASSERT_EQ(own->m_vHandSprites.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(own->m_vHandSprites[i]->isChecked(), i >= 1 && i <= 3) << i;

    playTo(16);
    EXPECT_EQ(seat(3)->m_nnType, 5);
    EXPECT_EQ(seat(2)->m_nnType, -1);
    clockUntil([] { return seat(2)->m_nnType != -1; }, 2000);
    EXPECT_GT(tick() - stepBegan_, 1000);
    EXPECT_LE(tick() - stepBegan_, 1033);
    EXPECT_EQ(seat(2)->m_nnType, 0);
    const uint8_t firstHand[5] = {0xC0, 0xB1, 0x82, 0x61, 0x31};
    EXPECT_EQ(std::memcmp(seat(2)->m_Hand, firstHand, 5), 0);
    clockUntil([] { return seat(0)->m_nnType == 9; }, 2000);
    EXPECT_EQ(seat(0)->m_nnType, 9);
    EXPECT_GT(tick() - stepBegan_, 2000);
    EXPECT_LE(tick() - stepBegan_, 2033);
    EXPECT_EQ(WGameGuidelines::revealCountdown(), -1);

    playTo(19);
    frame();
    // Of all the demonstration only the real quick start after its end was sent.
    EXPECT_EQ(received(), std::vector<uint16_t>{Packets::Id::CSDoFastPlay});
}

TEST_F(Demo, AfterTheEndTheOwnPlayerIsFreeAndTheNextRealTableChangesTables) {
    start();
    playTo(19);
    frame();
    ScenePlay* play = ScenePlay::instance();
    EXPECT_FALSE(guide()->isVisible());
    EXPECT_FALSE(TableNet::isOffline());
    EXPECT_EQ(SceneManager::scene(), SceneHall::singleton());
    EXPECT_TRUE(ScenePlay::canLeavePlay());
    Player* me = PlayerManager::Myself();
    EXPECT_EQ(me->getUserInfo().seat, 0);
    EXPECT_EQ(me->getRelativeSeat(), -1);
    EXPECT_EQ(me->m_btReady, 0);
    EXPECT_EQ(me->m_btPlaying, 0);
    EXPECT_EQ(me->m_nHandCount, 0);
    EXPECT_TRUE(me->m_vHandSprites.empty());
    EXPECT_EQ(PlayerManager::Singleton()->getPlayers().size(), 1u);
    EXPECT_EQ(seat(0), nullptr);
    EXPECT_TRUE(play->m_pBtnMenuReturn->isEnabled());
    EXPECT_TRUE(play->getControlPanel()->getReturnButton()->isEnabled());
    EXPECT_FALSE(play->getTimer()->isAutoHide());
    received();

    send(Packets::Id::SCEnterTable, cat({le16(0), players_test::userWire(players_test::user(7, "我", 1, 5000))}));
    sync();
    frame();
    EXPECT_EQ(SceneManager::scene(), play);
    play->onBtnNextTable(play->m_pBtnCtable, engine::Vec2());
    LoopbackServer::Frame f;
    EXPECT_TRUE(nextSent(Packets::Id::CSChangeNewTable, f));

    // Shown again, it starts over at the intro as the layout made it.
    start();
    WGameGuidelines* g = guide();
    EXPECT_EQ(g->getStep(), 0);
    EXPECT_EQ(WGameGuidelines::revealCountdown(), 2);
    EXPECT_TRUE(g->getBack()->isVisible());
    EXPECT_TRUE(g->getWordBack()->isVisible());
    EXPECT_TRUE(g->getStartButton()->isVisible());
    EXPECT_TRUE(g->getNoButton()->isVisible());
    EXPECT_TRUE(g->getMascot()->isVisible());
    EXPECT_FALSE(g->getBack2()->isVisible());
    EXPECT_FALSE(g->getTalkBack()->isVisible());
    EXPECT_FLOAT_EQ(g->getMascot()->getScaleX(), 1.0f);
    ASSERT_NE(g->getMascot()->getSprite(), nullptr);
    EXPECT_FALSE(g->getMascot()->getSprite()->isFlipX());
    EXPECT_EQ(g->getMascot()->getPosition(), engine::Vec2(20, 60));
}

TEST_F(Demo, HiddenMidwayTheTableIsOnlineAgain) {
    // What the fall back to the login does to a running tutorial.
    start();
    playTo(13);
    ScenePlay* play = ScenePlay::instance();
    ASSERT_TRUE(TableNet::isOffline());
    EXPECT_FALSE(play->m_pBtnMenuReturn->isEnabled());
    guide()->setVisible(false);
    EXPECT_FALSE(TableNet::isOffline());
    EXPECT_TRUE(play->m_pBtnMenuReturn->isEnabled());
    EXPECT_TRUE(play->getControlPanel()->getReturnButton()->isEnabled());
}

TEST_F(Demo, WindowsOpenedDuringTheTutorialWaitUntilItsEnd) {
    CommonLayout* common = CommonLayout::singleton();
    ASSERT_NE(common->m_pNotice, nullptr);
    ASSERT_NE(common->m_pTask, nullptr);
    ASSERT_NE(common->m_pLoginGift, nullptr);
    common->m_pNotice->setVisible(false);
    common->m_pTask->setVisible(false);
    common->m_pLoginGift->setVisible(false);
    start();
    playTo(8);
    common->m_pNotice->setVisible(true);
    common->m_pTask->setVisible(true);
    common->m_pLoginGift->setVisible(true);
    frame();
    EXPECT_FALSE(common->m_pNotice->isVisible());
    EXPECT_FALSE(common->m_pTask->isVisible());
    EXPECT_FALSE(common->m_pLoginGift->isVisible());
    playTo(19);
    frame();
    EXPECT_TRUE(common->m_pNotice->isVisible());
    EXPECT_TRUE(common->m_pTask->isVisible());
    EXPECT_TRUE(common->m_pLoginGift->isVisible());
    EXPECT_FALSE(guide()->m_bShowNotice || guide()->m_bShowTask || guide()->m_bShowLoginGift);
    common->m_pNotice->setVisible(false);
    common->m_pTask->setVisible(false);
    common->m_pLoginGift->setVisible(false);
}

// An own user id the made-up players would have taken: they take others, the round still plays.
TEST_F(Demo, AnOwnUserIdOfOneStillSeatsTwoOthers) {
    PlayerManager::Singleton()->delPlayer(PlayerManager::Myself());
    login(players_test::user(1, "我", 0, 5000));
    ASSERT_EQ(PlayerManager::Myself()->getUserId(), 1);
    start();
    playTo(13);
    ScenePlay* play = ScenePlay::instance();
    ASSERT_NE(seat(2), nullptr);
    ASSERT_NE(seat(3), nullptr);
    EXPECT_EQ(seat(0), PlayerManager::Myself());
    EXPECT_EQ(seat(0)->getUserId(), 1);
    EXPECT_EQ(seat(2)->getUserId(), -1);
    EXPECT_EQ(seat(3)->getUserId(), -2);
    EXPECT_STREQ(seat(3)->getUserInfo().nickname, "心情真好");
    run(2100);
    EXPECT_EQ(play->m_banker, seat(3));
    playTo(19);
    frame();
    EXPECT_EQ(PlayerManager::Singleton()->getPlayers().size(), 1u);
    EXPECT_EQ(PlayerManager::Myself()->getUserId(), 1);
}

// The two ways in: after a login with the award still to pick (and a fresh registration), and
// from the gift centre's row; both after a five-seat table ran without the window.
class StartPath : public GuideTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartPath, TheWindowPlaysAtTheTable) {
    ScenePlay* play = ScenePlay::instance();
    ASSERT_NE(play, nullptr);
    LUIManager* tableWindows = play->getUIManager();
    if (guide() && tableWindows->hasControl(guide())) tableWindows->delControl(guide());
    if (GetParam()) {
        UIConfig::singeton()->canPickGuidelines = true;
        UIConfig::singeton()->guidelines = true;
        WRegister::s_bAutoQuickStart = true;
        CommonLayout::singleton()->showGuidlines(0);
    } else {
        CommonLayout::singleton()->showGuidlines(1);
    }
    frame();
    ASSERT_NE(guide(), nullptr);
    ASSERT_TRUE(guide()->isVisible());
    EXPECT_EQ(guide()->getStep(), 0);
    EXPECT_FALSE(tableWindows->hasControl(guide()));
    playTo(11);
    frame();
    EXPECT_EQ(SceneManager::scene(), play);
    EXPECT_TRUE(tableWindows->hasControl(guide()));
    // Drawn there: its timed enable runs, taps reach it, the back key does nothing.
    EXPECT_LE(untilTaps(2500), 2200);
    play->onKeypadBackClicked(nullptr);
    frame();
    EXPECT_TRUE(guide()->isVisible());
    playTo(12);
    EXPECT_EQ(guide()->getStep(), 12);
    EXPECT_TRUE(received().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StartPath, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterLogin" : "FromTheGiftCentre");
                         });

// The final hint stands higher on taller designs.
class HintPlace : public GuideTest, public ::testing::WithParamInterface<int> {
protected:
    HintPlace() : GuideTest(GetParam()) {}
};

TEST_P(HintPlace, AtStepSeventeen) {
    start();
    playTo(17);
    const float o = GetParam() == 640 ? 50.f : GetParam() == 720 ? 90.f : 0.f;
    WGameGuidelines* g = guide();
    EXPECT_EQ(g->getHintPicture(2)->getPosition(), engine::Vec2(350, 380 + o));
    EXPECT_EQ(g->getAwardLabel()->getPosition(), engine::Vec2(400, 150 + o));
    ASSERT_NE(g->getCoinAnimation(), nullptr);
    EXPECT_EQ(g->getCoinAnimation()->getPosition(), engine::Vec2(450, 255 + o));
}

INSTANTIATE_TEST_SUITE_P(Heights, HintPlace, ::testing::Values(540, 640, 720),
                         ::testing::PrintToStringParamName());

} // namespace
