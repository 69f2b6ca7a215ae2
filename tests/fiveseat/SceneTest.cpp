// The five-seat scene itself: made once for type 0, opened again and again with its layout
// read once, the table's own card sheet taken back after another one, the ready button, the
// table caption, the keys, the menu.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "FiveSeatFixture.h"
#include "Hall/SceneRoom.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "PlayerManager.h"
#include "Shop/WBag.h"
#include "Table/PKCardSprite.h"
#include "Table/TableRoomLink.h"
#include "TestRooms.h"
#include "UIConfig.h"
#include "WFunctionPrompt.h"
#include "Shop/WMall.h"
#include "WMsgBox.h"

using namespace fiveseat_test;

namespace {

class Scene : public FiveSeatTest {};

TEST_F(Scene, TypeZeroMakesTheFiveSeatSceneOnce) {
    SceneGame::m_vecGameScene[0] = nullptr;
    SceneGame::m_instance = nullptr;
    GameScene* made = SceneGame::singleton();
    ASSERT_NE(made, nullptr);
    auto* play = dynamic_cast<ScenePlay*>(made);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isInitialized());
    EXPECT_EQ(SceneGame::singleton(), made);
    EXPECT_EQ(ScenePlay::singleton(), play);
    // Another type's table gives no five-seat scene.
    support::TestRooms::enterRoom(1);
    EXPECT_EQ(ScenePlay::singleton(), nullptr);
    support::TestRooms::enterRoom(0);
    // The fixture's scene comes back for the tests after this one.
    SceneGame::m_vecGameScene[0] = play_;
}

TEST_F(Scene, OpeningTwiceReadsTheLayoutOnceAndResetsTheRound) {
    play_->openScene();
    play_->m_msgPhase = 3;
    play_->m_autoQZ = 1;
    play_->m_boAuto = 1;
    play_->setTableState(6);
    log_.clear();
    play_->openScene();
    EXPECT_EQ(play_->m_msgPhase, 0);
    EXPECT_EQ(play_->m_autoQZ, 0);
    EXPECT_EQ(play_->m_boAuto, 0);
    EXPECT_EQ(play_->getTableState(), 0);
    EXPECT_TRUE(play_->isLoaded("game"));
    EXPECT_EQ(log_.countContaining("openScene   ======11111"), 1u);
}

TEST_F(Scene, AnotherCardSheetGivesWayToTheTablesOwn) {
    engine::ValueMap other{{"PKCardSinggle", (*UIConfig::sharedDict())["PKCard"]}};
    PKCardSprite::m_boLoad = false;
    ASSERT_EQ(PKCardSprite::loadResource(&other, "PKCardSinggle"), 1);
    ASSERT_EQ(PKCardSprite::loadedSection(), "PKCardSinggle");
    play_->openScene();
    EXPECT_EQ(PKCardSprite::loadedSection(), "PKCard");
}

struct ReadyCase {
    const char* name;
    int seat;
    bool ready;
    bool inRound;
    bool shown;
};

class ReadyButton : public FiveSeatTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ReadyButton, ShowsOnlyForASeatedIdlePlayerNotReady) {
    const ReadyCase& c = GetParam();
    Player* me = login(players_test::user(1, "我", c.seat));
    me->m_btReady = c.ready;
    me->m_btInRound = c.inRound;
    play_->openScene();
    EXPECT_EQ(play_->getReadyButton()->isVisible(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Scene, ReadyButton,
                         ::testing::Values(ReadyCase{"SeatedIdle", 2, false, false, true},
                                           ReadyCase{"AlreadyReady", 2, true, false, false},
                                           ReadyCase{"InARound", 2, false, true, false},
                                           ReadyCase{"NotSeated", 0, false, false, false}),
                         [](const ::testing::TestParamInfo<ReadyCase>& i) { return i.param.name; });

TEST_F(Scene, TheCaptionNamesRoomTableAndRate) {
    play_->m_nTableNum = 4;
    play_->showTableInfo();
    EXPECT_STREQ(play_->m_pLbTableName->getCaption(), "五人场  第 005 桌  倍率  2");
    EXPECT_FALSE(play_->m_pLbTableName->isVisible());
}

TEST_F(Scene, ATournamentRoomShowsTheMatchCaption) {
    // A tournament room: the server's room ids of 100 and more have no record in the list.
    support::TestRooms::enterRoom(120);
    SceneRoom::singleton()->m_sRoomName = "锦标赛";
    SceneRoom::singleton()->m_nRate = 3;
    // The round and the stage of the player's table, as the tournament's table message left them.
    SceneRoom::singleton()->matchInfo.tableRound = 2;
    SceneRoom::singleton()->matchInfo.stageText = "第2局 / 共3局";
    play_->m_nTableNum = 0;
    play_->showTableInfo();
    EXPECT_STREQ(play_->m_pLbTableName->getCaption(), "锦标赛  第 001 桌  倍率 3  第 2 局");
    EXPECT_TRUE(play_->m_pLbTableName->isVisible());
    EXPECT_FLOAT_EQ(play_->m_pLbTableName->getPosition().y, 230);
    EXPECT_TRUE(play_->m_pLbMatchHint->isVisible());
    EXPECT_STREQ(play_->m_pLbMatchHint->getCaption(), "第2局 / 共3局");
}

TEST_F(Scene, TheBackKeyClosesTheBagFirst) {
    CommonLayout* common = CommonLayout::singleton();
    common->m_pBag->setVisible(true);
    int asked = 0;
    static int* counter = nullptr;
    counter = &asked;
    TableRoomLink::s_askLeavePlay = [] { ++*counter; };
    play_->onKeypadBackClicked(nullptr);
    EXPECT_FALSE(common->m_pBag->isVisible());
    EXPECT_EQ(asked, 0);
    play_->onKeypadBackClicked(nullptr);
    EXPECT_EQ(asked, 1);
    // The tutorial's window swallows the key.
    LWindow* guide = LWindow::create();
    common->setGuideWindow(guide);
    play_->onKeypadBackClicked(nullptr);
    EXPECT_EQ(asked, 1);
    common->setGuideWindow(nullptr);
    guide->release();
    TableRoomLink::s_askLeavePlay = nullptr;
}

TEST_F(Scene, TheMenuKeyTogglesTheMenu) {
    play_->m_pWMenu->setVisible(false);
    play_->onKeypadMenuClicked(nullptr);
    EXPECT_TRUE(play_->m_pWMenu->isVisible());
    play_->onKeypadMenuClicked(nullptr);
    EXPECT_FALSE(play_->m_pWMenu->isVisible());
}

TEST_F(Scene, TableHintsLookUnderTheBackWindow) {
    EXPECT_EQ(WFunctionPrompt::rootOf(SCENETYPE_GAME), play_->getBack());
}

} // namespace

namespace {

// No goods for the pay point: the mall opens (without a pay channel it offers the official
// build in the message box instead).
TEST_F(Scene, QuickGoldWithoutGoodsOpensTheMall) {
    CommonLayout* common = CommonLayout::singleton();
    WMsgBox* box = common->m_pMsgBox;
    box->setVisible(false);
    if (common->m_pMall) common->m_pMall->setVisible(false);
    play_->quickBuyGold(nullptr, engine::Vec2());
    const bool mall = common->m_pMall && common->m_pMall->isVisible();
    EXPECT_TRUE(box->isVisible() || mall);
    box->setVisible(false);
    if (common->m_pMall) common->m_pMall->setVisible(false);
}

} // namespace
