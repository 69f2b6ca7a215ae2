// The hundred-player table's messages at a loopback game server: a round from the table's
// state through bets, the deal and the settlement to idle; what the client sends (bets, banker
// requests, ready, leaving); the rebuild from SCGameInfo; the banker codes; messages that do
// not fit the table or arrive at another one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "CommonLayout.h"
#include "HundredTable.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LWindow.h"
#include "LoopbackServer.h"
#include "NetError.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Shop/WBag.h"
#include "Table/TableNet.h"
#include "Table100/NNCardSprite.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBalance.h"
#include "Table100/WBetSeat.h"
#include "TestRooms.h"
#include "WEmotion.h"
#include "WMsgBox.h"
#include "engine/Armature.h"

using namespace hundred_test;
using namespace packettest;
using startup_test::countLines;

namespace {

// Chip prices by index. Bets travel as the index, not the price: chip 1 is 1000.
const int32_t kChips[6] = {100, 1000, 10000, 100000, 1000000, 5000000};

// ---- bodies as the server writes them ------------------------------------------------------------

Bytes gameInfoBody(uint8_t state, uint8_t seconds, const int32_t my[4], const int32_t all[4], int32_t maxBet = 1000000) {
    // The fields must follow the order in which the client reads them, since nothing in the body
    // names them. `my` and `all` are read for states 1 and 2 alone, so a caller with another state
    // may pass null.
    Bytes b = cat({le32(static_cast<uint32_t>(maxBet)), le32(1000000), {0}});
    for (int32_t c : kChips) b = cat({b, le32(static_cast<uint32_t>(c))});
    // The history has ten slots: one result, then -1 as the end marker, then eight zeros that must
    // not be counted. The table therefore ends up with one history entry.
    b = cat({b, le32(0x00000083u), le32(0xFFFFFFFFu)});
    for (int i = 2; i < 10; ++i) b = cat({b, le32(0)});
    b = cat({b, {state}, le32(0), {seconds}});
    // The body's length depends on the state: the four areas' bets follow in states 1 and 2, and
    // the 25 cards, five hands of five, in state 2.
    if (state == 1 || state == 2) {
        for (int a = 0; a < 4; ++a) b = cat({b, le32(static_cast<uint32_t>(my[a]))});
        for (int a = 0; a < 4; ++a) b = cat({b, le32(static_cast<uint32_t>(all[a]))});
    }
    if (state == 2) b = cat({b, repeat(0x21, 25)});
    return b;
}

// A body whose tail depends on the code: 2 and 4 add a user id and gold, 4 adds four more numbers
// and eight bytes, and the others end after the name. The name goes out in GBK, while the log
// lines the tests wait for hold it in the source's own encoding.
Bytes robBody(uint8_t code, const std::string& name, int32_t userId = 0, int32_t gold = 0) {
    Bytes b = cat({{code}, str(gbk(name))});
    if (code == 2 || code == 4) b = cat({b, le32(static_cast<uint32_t>(userId)), le32(static_cast<uint32_t>(gold))});
    if (code == 4) b = cat({b, le32(1), le32(0), le32(0), le32(0), repeat(0, 8)});
    return b;
}

Bytes dealBody(uint8_t seconds, uint8_t order) {
    // Banker niu-niu, the areas no niu: the banker takes all.
    const uint8_t strong[5] = {0x90, 0xA1, 0xB2, 0x83, 0x80};
    const uint8_t weak[5] = {0x10, 0x21, 0x32, 0x43, 0x60};
    Bytes b{seconds};
    // Hand 0 is the banker's and gets the strong cards; the four areas share the weak ones. With
    // the seconds in front and the order card behind, the body has 1 + 25 + 1 = 27 bytes.
    for (int h = 0; h < 5; ++h)
        for (int i = 0; i < 5; ++i) b.push_back(h == 0 ? strong[i] : weak[i]);
    b.push_back(order);
    return b;
}

// `seconds` is also the time the client holds back the next message, and the table under test
// counts it in milliseconds: 40 means 40 ms on the test clock.
Bytes gameOverBody(uint8_t seconds, uint8_t isBanker, int32_t banker, int32_t result, int32_t change, uint32_t exp) {
    return cat({{seconds, isBanker}, le32(static_cast<uint32_t>(banker)), le32(static_cast<uint32_t>(result)), le32(0),
                le32(static_cast<uint32_t>(change)), le32(exp)});
}

// Runs the client's real network path against a server inside the test. Frames sent by the server
// are handled while the test pumps frames, so a check right after a bare sendFrame would still see
// the old state.
class RoundTest : public HundredTest {
protected:
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        // Both ends have to be up before a test sends: the server must have accepted the client,
        // and the client must have reached connect state 3.
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
        NetError::Singleton()->setMyNetFlag(false);
    }
    void TearDown() override {
        NetError::Singleton()->setMyNetFlag(false);
        // The network objects are singletons and outlive the test. The hold is lifted and the
        // closing pumped through to state 0, so that the next test does not start with a blocked
        // queue or a half-closed connection.
        NetManager::BlockProcess(0);
        net_->Close();
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // Pumps frames until the condition holds. One frame runs before the first check, so even a
    // condition that is already true costs a frame. `ms` is the step of the test clock, while the
    // limit of five seconds is real time, because the socket needs real time to deliver.
    bool until(const std::function<bool()>& pred, int ms = 1) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            frame(ms);
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The next client frame other than a heartbeat.
    bool next(LoopbackServer::Frame& f, int timeoutMs = 2000) {
        // The timeout applies to each read, so a heartbeat in between starts the wait again. False
        // means that nothing but heartbeats came, which is how the tests show that the client
        // stayed silent.
        while (server_.readFrame(f, timeoutMs))
            if (f.id != 46) return true;
        return false;
    }
    // Sends and pumps until the handler's log line shows.
    bool send(uint16_t id, const Bytes& body, const char* logged) {
        // Counted before sending, so that the same line from an earlier message cannot pass for
        // this one.
        size_t before = countLines(log_, logged);
        server_.sendFrame(id, body);
        return until([&] { return countLines(log_, logged) > before; });
    }
    // Counts sprites, not gold: one sprite may stand for 100 or for 10000.
    int chipsOn(int area) const {
        int n = 0;
        for (const CHIPSPRITE& c : t_->m_vChips) n += c.area == area ? 1 : 0;
        return n;
    }

    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

// One round in the order the server sends it: banker, table state, bets, betting closed, deal,
// settlement, idle. Later steps build on the totals left by earlier ones, so changing an amount
// here shifts the sums below it.
TEST_F(RoundTest, ARoundFromTheTablesStateToIdle) {
    const int32_t my[4] = {0, 0, 0, 0};
    const int32_t all[4] = {1000, 1100, 50, 0};
    ASSERT_TRUE(send(175, robBody(4, "庄家", 50, 100000000), "---上庄---庄家 - 50"));
    ASSERT_TRUE(send(177, gameInfoBody(1, 20, my, all), "SCGameInfoHandle--"));
    EXPECT_EQ(t_->getTableState(), tsStart);
    EXPECT_EQ(t_->m_nMaxBet, 1000000);
    // 1000 + 1100 + 50 + 0.
    EXPECT_EQ(t_->m_nAllBetsTotal, 2150);
    // Strictly smaller chips: 1000 is ten chips of 100, 1100 one of 1000, 50 nothing.
    EXPECT_EQ(chipsOn(0), 10);
    // 1100 takes one chip of 1000. The 100 left over equals the smallest chip and is not above it,
    // so it adds no sprite.
    EXPECT_EQ(chipsOn(1), 1);
    EXPECT_EQ(chipsOn(2), 0);
    ASSERT_EQ(t_->m_vHistory.size(), 1u);
    EXPECT_EQ(t_->getBetSeat(1)->AllBetGold(), 1100);
    EXPECT_TRUE(t_->getBetSeat(0)->isEnabled());
    EXPECT_EQ(me_->m_btPlaying, 1);

    // My touch inside area 2 with the chosen chip.
    const int chosen = t_->m_nChipPrice;
    // m_nChipPrice is an index into the prices and is negative when no chip is chosen. It must be
    // checked before the cast to a byte below.
    ASSERT_GE(chosen, 0);
    WBetSeat* area = t_->getBetSeat(2);
    t_->onBackTouchBegan(t_->getBack(), area->getPosition() + engine::Vec2(10, 10));
    // The touch sends the bet and starts a wait that ends with the server's answer. My gold is not
    // charged until that answer arrives.
    EXPECT_TRUE(NetError::Singleton()->isWaiting());
    LoopbackServer::Frame f;
    // The request leaves the client during a frame; without this one the server would have nothing
    // to read.
    frame();
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 172);
    // Area first, then the chip's index.
    EXPECT_EQ(f.body, (Bytes{2, static_cast<uint8_t>(chosen)}));
    t_->onBackTouchEnd(t_->getBack(), engine::Vec2());
    EXPECT_FALSE(area->isFlashing());

    // The server's answer: my bet of chip 1 on area 2, then someone's chip 0 on area 3.
    const int gold = me_->getUserInfo().gold;
    // The low bits of the first byte are the area and 0x40 marks the bet as my own: 0x42 is mine
    // on area 2, while 0x03 is another player's on area 3 and leaves my gold alone.
    ASSERT_TRUE(send(173, Bytes{0x42, 1}, "SCBetHandle--"));
    EXPECT_FALSE(NetError::Singleton()->isWaiting());
    EXPECT_EQ(me_->getUserInfo().gold, gold - 1000);
    EXPECT_EQ(t_->m_nMyBetsTotal, 1000);
    EXPECT_EQ(area->MyBetGold(), 1000);
    // The rebuild left this area without a sprite, since 50 is below the smallest chip. After my
    // touch and the answer it holds two.
    EXPECT_EQ(chipsOn(2), 2);
    ASSERT_TRUE(send(173, Bytes{0x03, 0}, "SCBetHandle--"));
    EXPECT_EQ(me_->getUserInfo().gold, gold - 1000);
    EXPECT_EQ(t_->getBetSeat(3)->AllBetGold(), 100);
    EXPECT_EQ(chipsOn(3), 1);
    // My 1000 and the other player's 100 on top of the 2150 from the table's state.
    EXPECT_EQ(t_->m_nAllBetsTotal, 2150 + 1100);

    ASSERT_TRUE(send(176, Bytes{1}, "下注筹码已满，禁止继续下注::1"));
    for (int a = 0; a < 4; ++a) EXPECT_FALSE(t_->getBetSeat(a)->isEnabled());

    ASSERT_TRUE(send(20, dealBody(15, 0xC1), "SCDealHandle--"));
    EXPECT_EQ(t_->getTableState(), tsDeal);
    EXPECT_TRUE(t_->m_bOrderCardKnown);

    // Settlement, and the idle message right behind it: held for the game over's byte in ms.
    server_.sendFrame(171, gameOverBody(40, 0, 300, -1000, -1000, 5));
    // Sent right behind the settlement without a frame in between, so that it is already waiting
    // when the hold begins. The helper send() would pump frames and spoil the timing.
    server_.sendFrame(179, Bytes{3});
    ASSERT_TRUE(until([&] { return t_->getTableState() == tsBalance; }, 1));
    // Start of the hold, read in the same frame in which the state changed; frames of 1 ms keep it
    // exact.
    const int over = tick();
    EXPECT_TRUE(t_->getBalance()->isVisible());
    // 1000 for the bet and another 1000 from the settlement's change.
    EXPECT_EQ(me_->getUserInfo().gold, gold - 2000);
    EXPECT_EQ(t_->m_nMyLastResult, -1000);
    EXPECT_EQ(t_->m_banker.gold, 100000000 + 300);
    EXPECT_EQ(t_->m_banker.lastResult, 300);
    EXPECT_EQ(t_->m_vHistory.size(), 2u);
    EXPECT_EQ(me_->m_btPlaying, 0);
    // The settlement must stay up to the last millisecond before 40. The limit of 60 further down
    // leaves some slack for the idle message to come through.
    while (tick() - over < 39) {
        frame(1);
        EXPECT_EQ(t_->getTableState(), tsBalance) << tick() - over;
    }
    ASSERT_TRUE(until([&] { return t_->getTableState() == tsIdle; }, 1));
    EXPECT_LE(tick() - over, 60);
    // Idle clears both the sprites and the bets, so the next round starts from an empty table.
    EXPECT_TRUE(t_->m_vChips.empty());
    EXPECT_EQ(t_->getBetSeat(2)->MyBetGold(), 0);
}

TEST_F(RoundTest, ATouchOnAnAreasEdgeOrWithoutAChipSendsNothing) {
    ASSERT_TRUE(send(175, robBody(4, "庄家", 50, 100000000), "---上庄---庄家 - 50"));
    // The first four chip prices serve as the bets of the areas here; their amounts do not matter.
    ASSERT_TRUE(send(177, gameInfoBody(1, 20, kChips, kChips), "SCGameInfoHandle--"));
    ASSERT_GE(t_->m_nChipPrice, 0);
    WBetSeat* area = t_->getBetSeat(1);
    const engine::Vec2 at = area->getPosition();
    const engine::Size size = area->getSize();
    // One point on each of the four sides. The borders do not belong to the area, at either end,
    // so these touches neither flash it nor send a bet.
    for (const engine::Vec2& p : {at + engine::Vec2(0, 10), at + engine::Vec2(10, 0), at + engine::Vec2(size.width, 10),
                                  at + engine::Vec2(10, size.height)})
        t_->onBackTouchBegan(t_->getBack(), p);
    EXPECT_FALSE(area->isFlashing());
    frame();
    LoopbackServer::Frame f;
    EXPECT_FALSE(next(f, 200));
    // No chip chosen: the area flashes, nothing goes out.
    t_->stopBtnChip();
    // One unit in from the corner is already inside.
    t_->onBackTouchBegan(t_->getBack(), at + engine::Vec2(1, 1));
    EXPECT_TRUE(area->isFlashing());
    EXPECT_EQ(t_->getTouchedArea(), 1);
    frame();
    EXPECT_FALSE(next(f, 200));
}

// The handler tells the buttons apart by the sender: the apply button sends 1, the withdraw button
// 0, and the check box nothing.
TEST_F(RoundTest, ReadyAndBankerRequestsReachTheServer) {
    t_->getReadyButton()->setVisible(true);
    t_->onBtnReady(t_->getReadyButton(), engine::Vec2());
    EXPECT_FALSE(t_->getReadyButton()->isVisible());
    LoopbackServer::Frame f;
    frame();
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 16);
    t_->onBtnAppBankerClick(t_->getButton("btnappbanker"), engine::Vec2());
    frame();
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 174);
    EXPECT_EQ(f.body, Bytes{1});
    // Ticked so that the withdrawal can be seen to clear it. Left ticked, it would ask for the
    // bank again right after the player gave it up.
    t_->getAutoApplyBox()->setChecked(true);
    t_->onBtnAppBankerClick(t_->getButton("btnoffbanker"), engine::Vec2());
    frame();
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.body, Bytes{0});
    EXPECT_FALSE(t_->getAutoApplyBox()->isChecked());
    // The check box itself sends nothing.
    t_->onBtnAppBankerClick(t_->getAutoApplyBox(), engine::Vec2());
    frame();
    EXPECT_FALSE(next(f, 200));
}

// The ticked box makes the table ask for the bank from its frames. A request must go out once and
// not once per frame, so each burst of frames is followed by a read that has to come back empty.
TEST_F(RoundTest, AutoApplyAsksOnceUntilTheServerAnswers) {
    ASSERT_TRUE(send(177, gameInfoBody(0, 5, nullptr, nullptr), "SCGameInfoHandle--"));
    t_->getAutoApplyBox()->setChecked(true);
    frames(20);
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 174);
    EXPECT_FALSE(next(f, 200));
    // Refused (already queued): the box clears and nothing more goes out.
    ASSERT_TRUE(send(175, robBody(9, "自己"), "RBFailExists"));
    EXPECT_FALSE(t_->getAutoApplyBox()->isChecked());
    frames(20);
    EXPECT_FALSE(next(f, 200));
    // Ticked again: one more request; accepted, the queue holds me and the asking stops.
    t_->getAutoApplyBox()->setChecked(true);
    frames(5);
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 174);
    ASSERT_TRUE(send(175, robBody(2, "自己", 1, 100000000), "申请坐庄成功"));
    EXPECT_EQ(t_->m_nOnBankerList, 1);
    frames(20);
    EXPECT_FALSE(next(f, 200));
}

// Each message is one past a limit: area 4 where the areas are 0 to 3, and chip 6 where the
// indices are 0 to 5. The handler has to release the hold on this early way out too, or the
// messages behind it would stay queued.
TEST_F(RoundTest, ABetOutsideTheTableIsDroppedAndItsHoldReleased) {
    ASSERT_TRUE(send(177, gameInfoBody(1, 20, kChips, kChips), "SCGameInfoHandle--"));
    const size_t chips = t_->m_vChips.size();
    ASSERT_TRUE(send(173, Bytes{0x44, 1}, "SCBetHandle: area 4 or chip 1 outside the table; dropped"));
    ASSERT_TRUE(send(173, Bytes{0x01, 6}, "SCBetHandle: area 1 or chip 6 outside the table; dropped"));
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    EXPECT_EQ(t_->m_vChips.size(), chips);
    // The next blocking message is not held back.
    ASSERT_TRUE(send(179, Bytes{3}, "idle Tinme 3"));
}

TEST_F(RoundTest, AHundredPlayerMessageAtAFiveSeatTableReleasesItsHold) {
    // Moving to this room takes the hundred-player scene away, so t_ must not be used in the rest
    // of the test.
    support::TestRooms::enterRoom(0);
    ASSERT_EQ(ScenePlay2::singleton(), nullptr);
    NetError::Singleton()->SendMyHeartBeat();
    ASSERT_TRUE(send(171, gameOverBody(3, 0, 0, 0, 0, 0), "SCGameOverHandle--: no hundred-player table; dropped"));
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    EXPECT_FALSE(NetError::Singleton()->isWaiting());
    ASSERT_TRUE(send(173, Bytes{0x41, 1}, "SCBetHandle--: no hundred-player table; dropped"));
    ASSERT_TRUE(send(179, Bytes{3}, "SCIdleHandle--: no hundred-player table; dropped"));
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    // The bet sent above carried my own mark. Had it been booked without a table, 1000 would be
    // gone.
    EXPECT_EQ(me_->getUserInfo().gold, 100000000);
}

// Request 14 has no body. Queued for the bank, the same button asks first and sends nothing until
// OK is pressed; the cancelled case is in HundredBalanceTest.cpp.
TEST_F(RoundTest, LeavingSendsTheRequestWhenAllowed) {
    t_->onBtnReturnRoomClick(t_->getButton("btnBack"), engine::Vec2());
    LoopbackServer::Frame f;
    frame();
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 14);
    EXPECT_TRUE(f.body.empty());
    // Queued for the seat: asked first; OK clears the flag and leaves.
    t_->m_nOnBankerList = 1;
    t_->onBtnReturnRoomClick(nullptr, engine::Vec2());
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    frame();
    EXPECT_FALSE(next(f, 200));
    box->onButton(box->getOKButton(), engine::Vec2());
    EXPECT_EQ(t_->m_nOnBankerList, 0);
    frame();
    ASSERT_TRUE(next(f));
    EXPECT_EQ(f.id, 14);
}

// ---- the table rebuilt from SCGameInfo ---------------------------------------------------------------

struct InfoCase {
    const char* name;
    int state, seconds;
    // Whether a deal with an order card came before the state message.
    bool dealBefore;
    bool animates;  // the deal starts as usual rather than showing the hands open
};

class GameInfoDeal : public HundredTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(GameInfoDeal, OpensTheHandsAtOnceLateInTheDeal) {
    const InfoCase& c = GetParam();
    seatBanker();
    // An earlier round makes the order card known: about one second of the deal (30 frames of 33
    // ms), then idle. The order card stays known across the idle message, which the case of twelve
    // seconds relies on.
    if (c.dealBefore) {
        auto* d = new Packets::SCDeal();
        d->seconds = 15;
        d->orderCard = 0xC1;
        deliver(d);
        frames(30, 33);
        deliver(new Packets::SCIdle());
    }
    auto* info = new Packets::SCGameInfo();
    for (int i = 0; i < 6; ++i) info->chips[i] = kChips[i];
    // -1 ends the history, so it is empty here.
    for (int32_t& h : info->history) h = -1;
    info->state = static_cast<uint8_t>(c.state);
    info->m_btTime = static_cast<uint8_t>(c.seconds);
    info->maxBet = 1000000;
    for (int i = 0; i < 25; ++i) info->cards[i] = static_cast<uint8_t>(0x11 + i % 12);
    deliver(info);
    EXPECT_EQ(t_->getTableState(), c.state);
    if (c.state == tsDeal) {
        // With the animation the deal has not started yet and the hands are still null; the 20
        // frames below (660 ms) start it and create them. Opened at once, it counts as started
        // already.
        EXPECT_EQ(t_->m_nDealStarted, c.animates ? 0 : 1);
        for (NNCardSprite* h : t_->m_hands) {
            if (c.animates) {
                EXPECT_EQ(h, nullptr);
            } else {
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->getState(), NNCARD_OPEN);
            }
        }
        frames(20, 33);
        EXPECT_EQ(t_->m_nDealStarted, 1);
        for (NNCardSprite* h : t_->m_hands) EXPECT_NE(h, nullptr);
    } else {
        for (NNCardSprite* h : t_->m_hands) EXPECT_EQ(h, nullptr);
        EXPECT_EQ(me_->m_btPlaying, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(States, GameInfoDeal,
                         ::testing::Values(InfoCase{"Twelve", 2, 12, true, true},
                                           InfoCase{"TwelveNoOrderCard", 2, 12, false, false},
                                           InfoCase{"Eleven", 2, 11, true, false},
                                           InfoCase{"Settlement", 7, 4, true, false}),
                         [](const ::testing::TestParamInfo<InfoCase>& i) { return i.param.name; });

struct RebuildCase {
    const char* name;
    int32_t chips[4];
    int32_t total;
    // Sprites expected on area 0, the one area with a bet.
    int sprites;
};

class GameInfoChips : public HundredTest, public ::testing::WithParamInterface<RebuildCase> {};

// From the largest price down, a chip is used if it is strictly below what is left, as often as it
// fits. 12300 gives 1 of 10000, 2 of 1000 and 3 of 100, so 6. 10000 is not below itself and
// becomes 10 of 1000. A price of 0 must be passed over, and a price of 1 under a million stops at
// 51 sprites.
TEST_P(GameInfoChips, AreRebuiltWithStrictlySmallerChips) {
    const RebuildCase& c = GetParam();
    auto* info = new Packets::SCGameInfo();
    for (int i = 0; i < 4; ++i) info->chips[i] = c.chips[i];
    for (int32_t& h : info->history) h = -1;
    info->state = 1;
    info->maxBet = 1000000;
    info->allBets[0] = c.total;
    deliver(info);
    int n = 0;
    for (const CHIPSPRITE& s : t_->m_vChips) n += s.area == 0 ? 1 : 0;
    EXPECT_EQ(n, c.sprites);
    EXPECT_EQ(countLines(log_, "0方位筹码个数超出!不再生成筹码!"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, GameInfoChips,
    ::testing::Values(RebuildCase{"EqualToAChip", {100, 1000, 10000, 100000}, 10000, 10},
                      RebuildCase{"BelowTheSmallest", {100, 1000, 10000, 100000}, 50, 0},
                      RebuildCase{"Mixed", {100, 1000, 10000, 100000}, 12300, 6},
                      RebuildCase{"ZeroAndOneUnderALargeTotal", {0, 1, 0, 0}, 1000000, 51}),
    [](const ::testing::TestParamInfo<RebuildCase>& i) { return i.param.name; });

// Ten results without a marker fill the list exactly. In the second message the marker comes
// first, so the 5 behind it is ignored, and the ten old entries are replaced rather than kept.
TEST_F(HundredTest, GameInfoHistoryStopsAtTheEndMarkerOrTen) {
    auto* info = new Packets::SCGameInfo();
    for (int i = 0; i < 10; ++i) info->history[i] = i + 1;
    deliver(info);
    EXPECT_EQ(t_->m_vHistory.size(), 10u);
    info = new Packets::SCGameInfo();
    info->history[0] = -1;
    info->history[1] = 5;
    deliver(info);
    EXPECT_TRUE(t_->m_vHistory.empty());
}

TEST_F(HundredTest, GameInfoShowsChipsUpToTheMaximumAndOneMore) {
    auto* info = new Packets::SCGameInfo();
    for (int i = 0; i < 6; ++i) info->chips[i] = kChips[i];
    // 100, 1000 and 10000 are within 20000, and 100000 is the one more: buttons 0 to 3 show,
    // button 4 does not.
    info->maxBet = 20000;
    deliver(info);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t_->getChipButton(i)->isVisible(), i <= 3) << i;
    EXPECT_STREQ(t_->getGoldHint()->getCaption(), "本房间需金币大于0才能上庄!");
}

// ---- banker codes --------------------------------------------------------------------------------------

struct CodeCase {
    const char* name;
    int code;
    int userId;
    const char* logged;
};

class RobCodes : public HundredTest, public ::testing::WithParamInterface<CodeCase> {};

// Starts with one queued player and the box ticked, so that a code which changes nothing can be
// told from one that adds a row, removes it or clears the box.
TEST_P(RobCodes, DoWhatTheirCodeSays) {
    const CodeCase& c = GetParam();
    t_->addToBankerList("甲", 500, 0);
    t_->getAutoApplyBox()->setChecked(true);
    auto* r = new Packets::SCRobBanker();
    r->value = static_cast<uint8_t>(c.code);
    // The same name as the queued row, so that codes 3 and 4 find a row to remove.
    std::snprintf(r->name, sizeof r->name, "甲");
    r->userId = c.userId;
    r->gold = 700;
    r->deals = 2;
    EXPECT_EQ(deliver(r), 2);
    EXPECT_EQ(countLines(log_, c.logged), 1u);
    // A refusal clears the box; otherwise the table would repeat a request the server has just
    // turned down.
    const bool refused = c.code == 6 || c.code == 8 || c.code == 9 || c.code == 10;
    EXPECT_EQ(t_->getAutoApplyBox()->isChecked(), !refused);
    EXPECT_EQ(t_->getPayHint()->isVisible(), c.code == 8);
    // Accepted adds a second row. Withdrawn and new banker take the existing one away, and the
    // other codes leave it.
    const int rows = c.code == 2 ? 2 : c.code == 3 || c.code == 4 ? 0 : 1;
    EXPECT_EQ(t_->getBankerList()->getCount(), rows);
    if (c.code == 4) {
        EXPECT_EQ(t_->m_banker.userId, c.userId);
        EXPECT_EQ(t_->m_banker.rounds, 2);
        EXPECT_STREQ(t_->getBankerCountLabel()->getCaption(), "2/3");
        // Code 4 with user id 0 means that nobody holds the bank.
        EXPECT_EQ(t_->getNoBankerImage()->isVisible(), c.userId == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, RobCodes,
                         ::testing::Values(CodeCase{"Accepted", 2, 11, "申请坐庄成功"},
                                           CodeCase{"Withdrawn", 3, 0, "取消成功"},
                                           CodeCase{"NewBanker", 4, 11, "---上庄---甲 - 11"},
                                           CodeCase{"NewBankerNobody", 4, 0, "---上庄---甲 - 0"},
                                           CodeCase{"NoBanker", 5, 0, "无人坐庄"},
                                           CodeCase{"ShortOfGold", 8, 0, "缺钱!!"},
                                           CodeCase{"AlreadyBanker", 6, 0, "RBFailIsBanker"},
                                           CodeCase{"AlreadyQueued", 9, 0, "RBFailExists"},
                                           CodeCase{"NotQueued", 10, 0, "CRBFailNoExists"},
                                           CodeCase{"Other", 1, 0, "default"}),
                         [](const ::testing::TestParamInfo<CodeCase>& i) { return i.param.name; });

// ---- flights ------------------------------------------------------------------------------------------

struct FlightCase {
    const char* name;
    bool banker;
    bool bet;
    int32_t result;
};

class Flights : public HundredTest, public ::testing::WithParamInterface<FlightCase> {};

// Checks where the chips of a winning and a losing area end up, seen as a spectator, as a bettor
// and as the banker.
TEST_P(Flights, TakeTheChipsWhereTheyBelong) {
    const FlightCase& c = GetParam();
    seatBanker(100000000, c.banker ? me_->getUserId() : 50);
    gameInfo(tsStart);
    // Area 0 wins, area 1 loses.
    t_->m_roundCards[30] = 1;
    t_->m_roundCards[31] = 0;
    // The order fixes the indices used below: chip 0 lies on the winning area, chip 1 on the
    // losing one.
    t_->chipsAction(0, 0, 0);
    t_->chipsAction(0, 0, 1);
    // The total alone makes me a bettor for this test; no area holds a bet of mine.
    if (c.bet) t_->m_nMyBetsTotal = 100;
    Packets::SCGameOver100 over;
    over.isBanker = c.banker ? 1 : 0;
    over.result = c.result;
    over.bankerResult = c.result;
    // Must come before the flights, because their targets depend on the result it stores.
    t_->gameOver(&over);
    t_->chipsBalanceAction();
    // 990 ms, enough for the chips to arrive and fade out.
    frames(30, 33);
    const engine::Vec2 corner(960, float(540));
    const engine::Vec2 banker = t_->getBankerImage()->getWorldPosition();
    const engine::Vec2 mine = t_->getMyInfo()->getPosition();
    // As a spectator, winnings go to the corner, where the other players are, and losses to the
    // banker.
    engine::Vec2 wins = corner, losses = banker;
    if (c.banker) {
        wins = corner;
        losses = c.result != 0 ? mine : corner;
    } else if (c.bet) {
        // A bettor with a result other than 0 draws the winning area's chips; the losing ones
        // still go to the banker.
        wins = c.result != 0 ? mine : banker;
        losses = banker;
    }
    ASSERT_EQ(t_->m_vChips.size(), 2u);
    EXPECT_EQ(t_->m_vChips[0].image->getPosition(), wins);
    EXPECT_EQ(t_->m_vChips[1].image->getPosition(), losses);
    for (const CHIPSPRITE& s : t_->m_vChips) EXPECT_EQ(s.image->getOpacity(), 0);
    // The win animation goes with chips flying to me, not with the sign of the result: the banker
    // at -300 sees it too.
    const bool toMe = wins == mine || losses == mine;
    EXPECT_EQ(t_->getWinAnimation() && t_->getWinAnimation()->isVisible(), toMe);
}

INSTANTIATE_TEST_SUITE_P(Players, Flights,
                         ::testing::Values(FlightCase{"Spectator", false, false, 0}, FlightCase{"Bettor", false, true, 500},
                                           FlightCase{"Banker", true, false, -300}),
                         [](const ::testing::TestParamInfo<FlightCase>& i) { return i.param.name; });

}  // namespace
