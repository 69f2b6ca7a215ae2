// A five-seat round played from the loopback game server: table state, event phase, the count
// of awaited events and each hold as the next blocking message sees it; the deferred events
// 301 ms apart; the result, chips and the settlement window into the next round; reconnects;
// a five-seat message at another table; the handlers' edge cases.
#include <gtest/gtest.h>

#include "FiveSeatFixture.h"
#include "Table/CardParser.h"
#include "Table/ImgFlag.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LSpriteEngine.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "PlayerManager.h"
#include "Table/RandWheel.h"
#include "TestTableScene.h"
#include "Table/GamePlayer.h"
#include "Table/WBalanceNew.h"
#include "Table/WPlayerFace.h"
#include "TestRooms.h"
#include "TimerSprite.h"
#include "engine/Armature.h"

using namespace fiveseat_test;
using packettest::cat;
using packettest::le32;

namespace {

const Bytes kMine{card(12), card(8), card(2), card(4), card(6)};        // A 10 4 6 8: niu nine
const Bytes kSecond{card(1), card(3), card(4), card(5), card(7)};      // 3 5 6 7 9: no niu, no ten
const Bytes kThird{card(9), card(10), card(11), card(2), card(5)};     // J Q K 4 7: niu one

GamePlayer* seated(int seat) { return static_cast<GamePlayer*>(PlayerManager::Singleton()->getSeat(seat)); }
GamePlayer* me() { return static_cast<GamePlayer*>(PlayerManager::Myself()); }

class Round : public FiveSeatTest {
protected:
    void SetUp() override {
        connect();
        seatRound(2);
        LoopbackServer::Frame f;
        ASSERT_TRUE(nextSent(Packets::Id::CSPlayerStart, f));
    }
    // Plays the round up to the banker's wheel (player 2 robs and becomes banker).
    void toBanker() {
        startGame();
        firstDeal(kMine);
        sync();
        callPoint(2, 1);
        callPoint(1, 0);
        callPoint(3, 0);
        sync();
        bankerIs(2);
        sync();
    }
};

TEST_F(Round, ARoundRunsStateByStateToTheSettlementAndTheNextRound) {
    int from = tick();
    startGame();
    // The start holds blocking messages for 2 s.
    EXPECT_GE(heldFor(from), 2000);
    EXPECT_EQ(play_->getTableState(), 6);
    EXPECT_EQ(play_->m_roundPlayers, 3);
    EXPECT_EQ(play_->m_msgPhase, 0);

    firstDeal(kMine);
    sync();
    EXPECT_EQ(play_->getTableState(), 2);
    EXPECT_EQ(play_->m_msgPhase, 1);
    EXPECT_EQ(play_->m_msgLeft, 2);
    EXPECT_EQ(me()->m_Hand[0], card(12));
    // Three players: 15 cards fly at 0.09 s each, then the rob window and a countdown of
    // (int)(9.0 - 0.45 x 3) = 7 s.
    ASSERT_TRUE(until([this] { return play_->m_pWQiang->isVisible(); }));
    EXPECT_EQ(play_->getTimer()->getCurNum(), 7);
    EXPECT_EQ(me()->m_vHandSprites.size(), 5u);
    EXPECT_EQ(seated(1)->m_vHandSprites.size(), 5u);

    // Another seat's decision is queued and the hold released; the own one shows at once.
    callPoint(2, 1);
    sync();
    EXPECT_EQ(play_->m_msgLeft, 1);
    play_->onBtnBuQiangClick(nullptr, engine::Vec2());
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextSent(Packets::Id::CSCallPoint, f));
    EXPECT_EQ(f.body, Bytes{0});
    EXPECT_FALSE(play_->m_pWQiang->isVisible());
    callPoint(1, 0);
    callPoint(3, 0);
    sync();
    EXPECT_EQ(play_->m_msgLeft, 0);
    EXPECT_EQ(play_->getWheel()->candidates(), (std::vector<int>{1}));

    from = tick();
    bankerIs(2);
    // The wheel's run ends the hold of 5 s early through the banker reveal.
    const int wheel = heldFor(from);
    EXPECT_GT(wheel, 1000);
    EXPECT_LT(wheel, 5000);
    EXPECT_EQ(play_->getTableState(), 4);
    EXPECT_EQ(play_->m_msgPhase, 2);
    EXPECT_EQ(play_->m_banker, seated(1));
    EXPECT_EQ(play_->m_msgLeft, 1);
    EXPECT_TRUE(play_->m_pWJiaBei->isVisible());
    EXPECT_TRUE(play_->m_pImgLordFan->isVisible());
    EXPECT_STREQ(play_->m_pLbJB[3]->getCaption(), "5b");

    follow(3, 2);
    sync();
    EXPECT_EQ(play_->m_msgLeft, 0);
    play_->onBtn1fenClick(nullptr, engine::Vec2());
    ASSERT_TRUE(nextSent(Packets::Id::CSFollow, f));
    EXPECT_EQ(f.body, Bytes{1});
    from = tick();
    follow(1, 2);
    // Nothing more awaited and the own multiple in: the hold of 1 s.
    EXPECT_GE(heldFor(from), 1000);
    EXPECT_FALSE(play_->m_pWJiaBei->isVisible());

    lastCard(kMine);
    sync();
    EXPECT_EQ(play_->getTableState(), 6);
    EXPECT_EQ(play_->m_msgPhase, 3);
    EXPECT_EQ(play_->m_msgLeft, 2);
    EXPECT_EQ(me()->m_maxNN, 9);
    EXPECT_TRUE(play_->m_pBtnOutCard->isVisible());
    EXPECT_FALSE(play_->m_pBtnOutCard->isEnabled());

    // Hint and group send the best three first.
    play_->onBtnHintCardClick(nullptr, engine::Vec2());
    EXPECT_TRUE(play_->m_pBtnOutCard->isEnabled());
    play_->onBtnOutCardClick(nullptr, engine::Vec2());
    ASSERT_TRUE(nextSent(Packets::Id::CSGroupCard, f));
    ASSERT_EQ(f.body.size(), 5u);
    CardParser parser;
    parser.setCards(f.body.data(), 5);
    EXPECT_EQ(parser.NnCount(), 9);

    group(3, 0, kSecond);
    group(2, 1, kThird);
    group(1, 9, kMine);
    sync();
    // A non-banker's no-niu hand without a ten shows as 15.
    EXPECT_EQ(seated(2)->m_nnType, 15);
    EXPECT_EQ(seated(1)->m_nnType, 1);
    EXPECT_EQ(me()->m_nnType, 9);
    EXPECT_EQ(play_->m_msgLeft, 0);

    from = tick();
    gameOver(2, {{1, 300, 9, 1, kMine}, {2, -200, 1, 0, kThird}, {3, -100, 15, 0, kSecond}});
    // A mixed round: the chips fly after 1 ms, the result holds 3001 ms, when the window opens.
    EXPECT_GE(heldFor(from), 3001);
    EXPECT_EQ(play_->m_msgPhase, 0);
    EXPECT_EQ(me()->getUserInfo().gold, 5300);
    ASSERT_TRUE(until([this] { return play_->getBalance()->isVisible(); }, 1000));
    EXPECT_LT(tick() - from, 3400);
    frame();
    EXPECT_EQ(play_->getTableState(), 0);
    EXPECT_EQ(play_->getBalance()->isWon(), 1);

    // Continue: the window closes, the hold of 29 ends, the ready message goes out.
    server_.clearReceived();
    play_->getBalance()->onBtnContinueClick(nullptr, engine::Vec2());
    EXPECT_FALSE(play_->getBalance()->isVisible());
    ASSERT_TRUE(nextSent(Packets::Id::CSPlayerStart, f));
    startGame();
    sync();
    EXPECT_EQ(play_->getTableState(), 6);
    EXPECT_EQ(me()->m_nnType, -1);
}

TEST_F(Round, OtherSeatsDecisionsAppear301MsApartInArrivalOrder) {
    startGame();
    firstDeal(kMine);
    sync();
    frames(60, 33);
    callPoint(3, 1);
    callPoint(2, 0);
    sync();
    ImgFlag* second = play_->getFlag(2);
    ImgFlag* first = play_->getFlag(1);
    // Served in arrival order, one per 301 ms or more.
    int shownThird = -1;
    int shownSecond = -1;
    for (int i = 0; i < 60 && (shownThird < 0 || shownSecond < 0); ++i) {
        frame(20);
        if (shownThird < 0 && second->m_pImgQZ->isVisible()) shownThird = tick();
        if (shownSecond < 0 && first->m_pImgBQZ->isVisible()) shownSecond = tick();
    }
    ASSERT_GE(shownThird, 0);
    ASSERT_GE(shownSecond, 0);
    EXPECT_GE(shownSecond - shownThird, 301);
}

TEST_F(Round, AQueuedPlayerWhoLeftIsNotShown) {
    startGame();
    firstDeal(kMine);
    sync();
    frames(60, 33);
    callPoint(3, 1);
    sync();
    GamePlayer* third = seated(2);
    ASSERT_NE(third, nullptr);
    // The player leaves before the showing; his seat is taken by a newcomer.
    send(Packets::Id::SCLeaveTable, cat({packettest::le16(0), packettest::le16(0), le32(3)}));
    send(Packets::Id::SCEnterTable, cat({packettest::le16(0), players_test::userWire(players_test::user(9, "新", 3))}));
    sync();
    frames(30, 33);
    EXPECT_FALSE(play_->getFlag(2)->m_pImgQZ->isVisible());
}

TEST_F(Round, APlayerLeavingMidDealGetsNoMoreCards) {
    startGame();
    firstDeal(kMine);
    sync();
    frame(33);
    send(Packets::Id::SCLeaveTable, cat({packettest::le16(0), packettest::le16(0), le32(3)}));
    sync();
    frames(60, 33);
    EXPECT_EQ(me()->m_vHandSprites.size(), 5u);
    EXPECT_TRUE(play_->m_pWQiang->isVisible());
}

struct GroupCase {
    const char* name;
    int user;
    int type;
    Bytes cards;
    int shown;
};

class Groups : public Round, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Groups, ShowTheHandType) {
    const GroupCase& c = GetParam();
    toBanker();
    lastCard(kMine);
    sync();
    group(c.user, c.type, c.cards);
    sync();
    GamePlayer* p = static_cast<GamePlayer*>(PlayerManager::Singleton()->getPlayer(c.user));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nnType, c.shown);
    // A second grouped hand for the same seat is ignored.
    group(c.user, 3, c.cards);
    sync();
    EXPECT_EQ(p->m_nnType, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, Groups,
    ::testing::Values(GroupCase{"NoNiuWithoutTenIsFifteen", 3, 0, {card(1), card(3), card(4), card(5), card(7)}, 15},
                      GroupCase{"NoNiuWithAKingStaysZero", 3, 0, {card(1), card(3), card(4), card(5), card(11)}, 0},
                      GroupCase{"TheBankersNoNiuStaysZero", 2, 0, {card(1), card(3), card(4), card(5), card(7)}, 0},
                      GroupCase{"AnUnknownTypeIsKeptButNotDrawn", 3, 16, {card(1), card(3), card(4), card(5), card(7)}, 16}),
    [](const ::testing::TestParamInfo<GroupCase>& i) { return i.param.name; });

TEST_F(Round, ShownCardsOutliveTheCompareCards) {
    startGame();
    send(28, cat({le32(1), {0}, kThird}));
    firstDeal(kMine);
    sync();
    EXPECT_EQ(me()->m_Hand[0], kThird[0]);
    EXPECT_EQ(me()->m_boShown, 1);
}

TEST_F(Round, PlayerStartMapsSeatNumbersRelativeToTheOwnSeat) {
    // Own seat number 1: seat number 2 is relative seat 1.
    send(17, {0x02});
    sync();
    EXPECT_EQ(seated(1)->m_btReady, 1);
    EXPECT_EQ(seated(2)->m_btReady, 0);
}

struct ReconnectCase {
    const char* name;
    int state;
    uint8_t ownDecision;
    int phase;
    bool rob;
    bool multiple;
    bool group;
};

class Reconnects : public Round, public ::testing::WithParamInterface<ReconnectCase> {};

TEST_P(Reconnects, RebuildTheTable) {
    const ReconnectCase& c = GetParam();
    Bytes body = cat({{uint8_t(c.state)}, {3}});
    const int ids[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
        body = cat({body, le32(uint32_t(ids[i])), {i == 0 ? c.ownDecision : uint8_t(1)}, kMine, {0}});
    body = cat({body, le32(2), {8}});
    // Only state 4 carries the multiples.
    if (c.state == 4) body = cat({body, {1, 2, 3, 5}});
    send(41, body);
    sync();
    EXPECT_EQ(play_->getTableState(), c.state);
    EXPECT_EQ(play_->m_msgPhase, c.phase);
    EXPECT_EQ(play_->m_pWQiang->isVisible(), c.rob);
    EXPECT_EQ(play_->m_pWJiaBei->isVisible(), c.multiple);
    EXPECT_EQ(play_->m_pBtnOutCard->isVisible(), c.group);
    EXPECT_EQ(me()->m_btInRound, 1);
    if (c.state >= 4) {
        EXPECT_EQ(play_->m_banker, seated(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, Reconnects,
                         ::testing::Values(ReconnectCase{"Robbing", 2, 255, 1, true, false, false},
                                           ReconnectCase{"MultiplesUndecided", 4, 255, 2, false, true, false},
                                           ReconnectCase{"MultiplesLateState", 5, 1, 2, false, false, false},
                                           ReconnectCase{"GroupingUngrouped", 6, 2, 3, false, false, true}),
                         [](const ::testing::TestParamInfo<ReconnectCase>& i) { return i.param.name; });

// A five-seat message while the type-1 table is current.
class Stray : public FiveSeatTest {
protected:
    void SetUp() override {
        connect();
        other_ = table_test::TestTableScene::create();
        SceneGame::m_vecGameScene[1] = other_;
        support::TestRooms::enterRoom(1);
        other_->initialize();
        show(other_);
    }
    void TearDown() override {
        SceneGame::m_vecGameScene[1] = nullptr;
        SceneGame::m_instance = nullptr;
        LControl::releaseChildren(other_);
        other_->release();
    }
    table_test::TestTableScene* other_ = nullptr;
};

TEST_F(Stray, AFiveSeatMessageReleasesItsHoldAndChangesNothing) {
    login(players_test::user(1, "我", 0));
    PlayerManager::Myself()->setRelativeSeat(0);
    EXPECT_EQ(ScenePlay::singleton(), nullptr);
    const int state = play_->getTableState();
    const int players = play_->m_roundPlayers;
    const int from = tick();
    startGame();
    firstDeal(kMine);
    sync();
    // Neither held the next one.
    EXPECT_LT(tick() - from, 1000);
    EXPECT_EQ(play_->getTableState(), state);
    EXPECT_EQ(play_->m_roundPlayers, players);
    // A voice bubble still shows at that table's own face.
    PlayerManager::Myself()->playSound("x", "你好");
    EXPECT_TRUE(other_->face(0)->isChatShown());
}

} // namespace

namespace {

// A round result from a hostile server never wraps the own gold or tournament score round.
struct OverflowCase {
    const char* name;
    int32_t before;
    int32_t won;
    int32_t after;
};

class Overflow : public Round, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(Overflow, TheRoundsGoldStopsAtTheEndsOfTheRange) {
    const OverflowCase& c = GetParam();
    me()->getUserInfo().gold = c.before;
    toBanker();
    gameOver(2, {{1, c.won, 9, c.won > 0 ? 1 : 0, kMine}, {2, -100, 1, 0, kThird}, {3, -100, 15, 0, kSecond}});
    ASSERT_TRUE(until([&c] { return me()->getUserInfo().gold != c.before; }, 5000));
    EXPECT_EQ(me()->getUserInfo().gold, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Overflow,
                         ::testing::Values(OverflowCase{"Win", 2000000000, 2000000000, INT32_MAX},
                                           OverflowCase{"Loss", -2000000000, -2000000000, INT32_MIN},
                                           OverflowCase{"Plain", 1000, -300, 700}),
                         [](const ::testing::TestParamInfo<OverflowCase>& i) { return i.param.name; });

} // namespace
