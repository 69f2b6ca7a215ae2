// The player-updating handlers fed by a game server over a real loopback connection: seating,
// leaving, table changes, currency changes by kind and reason, love values, returns to the
// table, and the holds they release or set on the client's settable clock.
#include "ProbePacket.h"
#include "PlayersFixture.h"

#include <chrono>
#include <functional>
#include <thread>

#include "CommonLayout.h"
#include "LRichText.h"
#include "LoopbackServer.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketHandler.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "TestRooms.h"
#include "WMsgBox.h"
#include "Hall/SceneRoom.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace players_test {
namespace {

// Joins the text of each item on each line with no separator, so a comparison with the whole
// message does not depend on where the box wraps it.
std::string shownText(LRichText* text) {
    std::string out;
    for (const auto& line : text->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

// Connects the client to an in-process server. Tests queue frames with send() and its wrappers,
// run client frames through until() or sync(), and then read the singletons. Those singletons
// outlive a test, so whatever a test changes there must be reset or set again before use.
class ServerPlayers : public PlayersTest {
protected:
    // A fatal assertion here keeps the test body from running, so bodies may rely on a live
    // connection. The observer stamps the tick at which the probe message runs, which is how the
    // hold tests measure waiting.
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
        support::installProbe();
        support::setProbeObserver([this] { blockingRanAt_ = tick(); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it goes first: the frames pumped below must not
        // call into an object about to be destroyed.
        support::setProbeObserver(nullptr);
        // The network manager is shared between tests, and a hold left by one would delay messages
        // in the next.
        NetManager::BlockProcess(0);
        net_->Close();
        // Closing takes frames to finish. The result is not asserted, so cleanup goes on even
        // after the five seconds run out.
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
        // The gold cases check that the box is hidden when nothing is shown, and a box left open
        // by an earlier case would fail them.
        box()->setVisible(false);
    }
    // Runs client frames until the condition holds, at least one in any case. The limit is five
    // seconds on the steady clock, apart from the client's own clock, and the condition is tested
    // before the deadline, so a slow last frame can still succeed.
    bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            frame();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void send(uint16_t id, const Bytes& body) { server_.sendFrame(id, body, 0x33); }
    // Everything sent before has run (a non-blocking marker comes through after it).
    void sync() {
        // Counting starts at 1 in each test, so a marker never equals the 0 written below. Without
        // that reset, a length left by an earlier test could match at once and sync() would return
        // too early.
        int n = ++markers_;
        // The room scene keeps the last queue length: the marker has run when it shows n.
        SceneRoom::singleton()->m_nQueueLen = 0;
        send(Id::SCQueueLen, le32(uint32_t(n)));
        // A failed assertion here leaves only sync(); the calling test goes on with its next line.
        ASSERT_TRUE(until([n] { return SceneRoom::singleton()->m_nQueueLen == n; }));
    }
    // The seat number travels inside the user record; the table number goes ahead of it.
    void seat(int16_t table, const Packets::CLIENTUSER& u) { send(Id::SCEnterTable, cat({le16(uint16_t(table)), userWire(u)})); }
    // The player is named by nickname, not by id. A negative change is sent as its two's
    // complement bits, so -20 arrives as -20 when read as signed.
    void goldChanged(const std::string& nick, uint8_t kind, int32_t change, uint8_t reason) {
        send(Id::SCGoldChanged, cat({str(gbk(nick)), le32(0), {kind}, le32(uint32_t(change)), {reason}}));
    }
    WMsgBox* box() const { return CommonLayout::singleton()->m_pMsgBox; }
    PlayerManager* registry() const { return PlayerManager::Singleton(); }

    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
    int markers_ = 0;
    int marker_ = 0;
    // Tick at which the probe message last ran, or -1 while it has not run; the hold tests wait
    // for it to reach 0 or more.
    int blockingRanAt_ = -1;
};

TEST_F(ServerPlayers, SeatingMapsUsersRelativeToTheOwnSeat) {
    login(user(1, "我", 0));
    // Places count upward from the own seat and wrap after five: with the own seat 3, seat 4 gives
    // place 1, and seat 1 gives 1 - 3 + 5 = 3.
    seat(4, user(1, "我", 3, 2000));
    seat(4, user(2, "乙", 4));
    seat(4, user(3, "丙", 1));
    sync();
    Player* me = PlayerManager::Myself();
    EXPECT_EQ(me->getUserInfo().gold, 2000);
    EXPECT_EQ(me->getRelativeSeat(), 0);
    EXPECT_EQ(registry()->getSeat(0), me);
    ASSERT_NE(registry()->getPlayer(2), nullptr);
    EXPECT_EQ(registry()->getSeat(1), registry()->getPlayer(2));
    EXPECT_EQ(registry()->getSeat(3), registry()->getPlayer("丙"));
    EXPECT_EQ(registry()->getPlayers().size(), 3u);

    // A known user with a new seat number: the record changes, the place does not.
    seat(4, user(2, "乙", 5, 77));
    sync();
    Player* second = registry()->getPlayer(2);
    // Seat 5 would be place 2 if it were worked out again; the user keeps place 1 from the first
    // seating.
    EXPECT_EQ(second->getUserInfo().seat, 5);
    EXPECT_EQ(second->getUserInfo().gold, 77);
    EXPECT_EQ(second->getRelativeSeat(), 1);
    EXPECT_EQ(registry()->getPlayers().size(), 3u);
}

TEST_F(ServerPlayers, TheOwnPlayerSeatedAgainClearsTheOthers) {
    login(user(1, "我", 0));
    seat(2, user(1, "我", 2));
    seat(2, user(2, "乙", 3));
    // The repeated seating of the own player starts a new table: user 2 is dropped, and the own
    // player is at place 0 again despite the new seat 5.
    seat(2, user(1, "我", 5));
    sync();
    EXPECT_EQ(registry()->getPlayers().size(), 1u);
    EXPECT_EQ(registry()->getPlayer(2), nullptr);
    EXPECT_EQ(registry()->getSeat(0), PlayerManager::Myself());
    for (int slot = 1; slot < PlayerManager::kSlots; ++slot) EXPECT_EQ(registry()->getSeat(slot), nullptr) << slot;
}

TEST_F(ServerPlayers, LeavingUsers) {
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    seat(0, user(2, "乙", 2));
    send(Id::SCLeaveTable, cat({le16(0), le16(0), le32(2)}));
    // An id that is not at the table is only logged, and the count of one also shows that the
    // departure of user 2 found its player.
    send(Id::SCLeaveTable, cat({le16(0), le16(0), le32(99)}));
    sync();
    EXPECT_EQ(registry()->getPlayer(2), nullptr);
    EXPECT_EQ(registry()->getSeat(1), nullptr);
    EXPECT_EQ(log_.countContaining("未找到要离开桌子玩家id:99"), 1u);
    // The own player leaves: back to the room, no seat.
    send(Id::SCLeaveTable, cat({le16(0), le16(0), le32(1)}));
    sync();
    EXPECT_EQ(registry()->getSeat(0), nullptr);
    EXPECT_EQ(PlayerManager::Myself()->getRelativeSeat(), -1);
    EXPECT_EQ(SceneManager::scene(), SceneRoom::singleton());
}

TEST_F(ServerPlayers, ATableChangeHoldsTheNextBlockingMessageForASecond) {
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    seat(0, user(2, "乙", 2));
    sync();
    // The body is the new table, 7, and then the own new seat, 4.
    send(Id::SCChangeTable, cat({le16(7), {4}}));
    send(support::kProbeId, {});
    // Stops on the first frame that shows the new seat, so the tick read next is close to the
    // moment the hold began. Had the probe run in that same frame, the difference below would be
    // near 0 rather than 1000.
    ASSERT_TRUE(until([this] { return PlayerManager::Myself()->getUserInfo().seat == 4; }));
    int changedAt = tick();
    EXPECT_EQ(registry()->getPlayers().size(), 1u);
    EXPECT_EQ(registry()->getSeat(0), PlayerManager::Myself());
    ASSERT_TRUE(until([this] { return blockingRanAt_ >= 0; }));
    EXPECT_GE(blockingRanAt_ - changedAt, 1000);
    EXPECT_LT(blockingRanAt_ - changedAt, 1100);
}

TEST_F(ServerPlayers, AMoveOfAnotherUserChangesNothing) {
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    seat(0, user(2, "乙", 2));
    // This message starts with a user id. For id 2 neither the own seat nor the list changes; the
    // same body with id 1 moves the own player and clears the others.
    send(Id::SCChangeNewTable, cat({le32(2), le16(9), {3}}));
    sync();
    EXPECT_EQ(PlayerManager::Myself()->getUserInfo().seat, 1);
    EXPECT_NE(registry()->getPlayer(2), nullptr);
    send(Id::SCChangeNewTable, cat({le32(1), le16(9), {3}}));
    sync();
    EXPECT_EQ(PlayerManager::Myself()->getUserInfo().seat, 3);
    EXPECT_EQ(registry()->getPlayer(2), nullptr);
}

struct GoldCase {
    const char* name;
    bool own;
    uint8_t kind;
    int32_t change;
    uint8_t reason;
    // Balances expected after the change, not differences.
    int gold, diamonds, wealth;
    // Shown in the message box; empty: nothing shown.
    const char* shown;
};

class GoldChanges : public ServerPlayers, public ::testing::WithParamInterface<GoldCase> {};

// Each user starts with 1000 gold, 7 diamonds and 0 wealth. Kind 0 adds to gold (1000 + 500 =
// 1500), kind 1 to diamonds (7 - 20 = -13, with no floor at zero) and kind 5 to wealth. Kind 3
// alters no balance, yet its message still appears, without a currency name.
const GoldCase kGold[] = {
    {"RechargeOfGoldIsShown", true, 0, 500, 11, 1500, 7, 0, "充值到账金币增加：500"},
    {"ReasonThirtyShowsNothing", true, 0, 500, 30, 1500, 7, 0, ""},
    {"DiamondsSpentAreNotShown", true, 1, -20, 12, 1000, -13, 0, ""},
    {"WealthRecharge", true, 5, 8, 11, 1000, 7, 8, "充值到账财气增加：8"},
    {"UnknownKindChangesNoCurrency", true, 3, 50, 11, 1000, 7, 0, "充值到账增加：50"},
    {"AnotherPlayersRechargeIsNotShown", false, 0, 100, 11, 1100, 7, 0, ""},
};

TEST_P(GoldChanges, ByKindAndReason) {
    const GoldCase& c = GetParam();
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    seat(0, user(2, "乙", 2));
    sync();
    goldChanged(c.own ? "我" : "乙", c.kind, c.change, c.reason);
    sync();
    // The lookup is not checked for null; it relies on user 2 having been seated above.
    const Packets::CLIENTUSER& u = (c.own ? PlayerManager::Myself() : registry()->getPlayer(2))->getUserInfo();
    EXPECT_EQ(u.gold, c.gold);
    EXPECT_EQ(u.diamonds, c.diamonds);
    EXPECT_EQ(u.thirdCurrency, c.wealth);
    EXPECT_EQ(box()->isVisible(), *c.shown != 0);
    if (*c.shown) {
        EXPECT_EQ(shownText(box()->getMsg()), c.shown);
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Currencies, GoldChanges, ::testing::ValuesIn(kGold),
                         [](const ::testing::TestParamInfo<GoldCase>& info) { return std::string(info.param.name); });

TEST_F(ServerPlayers, LoveValuesLeaveTheThirdNumberOut) {
    login(user(1, "我", 0));
    // After the user id and the 16-bit love value come four numbers. All differ, so a shifted read
    // would show: 33 is skipped and 44 becomes the points.
    send(Id::SCLove, cat({le32(1), le16(6), le32(11), le32(22), le32(33), le32(44)}));
    sync();
    Player* me = PlayerManager::Myself();
    EXPECT_EQ(me->m_wLove, 6);
    EXPECT_EQ(me->m_nLove1, 11);
    EXPECT_EQ(me->m_nLove2, 22);
    EXPECT_EQ(me->m_nLovePoints, 44);
}

TEST_F(ServerPlayers, AReturnOfAnUnknownUserStillReleasesItsHold) {
    login(user(1, "我", 0));
    sync();
    send(Id::SCReturnTable, le32(4242));
    send(support::kProbeId, {});
    // No frame runs between sending and this reading, so the probe cannot have run earlier. A hold
    // that was never released would end in the timeout of until().
    int sentAt = tick();
    ASSERT_TRUE(until([this] { return blockingRanAt_ >= 0; }));
    EXPECT_LT(blockingRanAt_ - sentAt, 1000);
}

TEST_F(ServerPlayers, ExperienceWithoutAnOwnPlayerStillReleasesItsHold) {
    // There is no login in this test, so the handler has no own player to give the experience to.
    send(Id::SCWinExp, le32(30));
    send(support::kProbeId, {});
    int sentAt = tick();
    ASSERT_TRUE(until([this] { return blockingRanAt_ >= 0; }));
    EXPECT_LT(blockingRanAt_ - sentAt, 1000);
}

TEST_F(ServerPlayers, CurrencyNamesFromTheServer) {
    send(Id::SCGoldName, cat({str(gbk("银两")), str(gbk("元宝")), str(gbk("声望")), str(gbk("善心"))}));
    sync();
    CommonLayout* layout = CommonLayout::singleton();
    EXPECT_EQ(layout->goldName, "银两");
    EXPECT_EQ(layout->diamondName, "元宝");
    EXPECT_EQ(layout->wealthName, "声望");
    EXPECT_EQ(layout->loveName, "善心");
    // The layout is shared, and the gold cases expect these names in their messages. The checks
    // above are non-fatal, so the names are restored even when one fails.
    layout->goldName = "金币";
    layout->diamondName = "钻石";
    layout->wealthName = "财气";
    layout->loveName = "爱心点";
}

// ---- rooms ------------------------------------------------------------------------------------

TEST_F(ServerPlayers, SeatingInTheHallReadsNoRoom) {
    support::TestRooms::setRooms({{0, "初级场", 50, 20, 0, 0}});
    support::TestRooms::toHall();
    // A value unlike the listed room's rate of 50, so taking the rate by mistake would be noticed.
    SceneRoom::singleton()->m_nRate = 100;
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    sync();
    EXPECT_EQ(SceneRoom::singleton()->m_nRate, 100);
    EXPECT_EQ(PlayerManager::Myself()->getRelativeSeat(), 0);
}

TEST_F(ServerPlayers, SeatingInARoomTakesItsRate) {
    support::TestRooms::setRooms({{0, "初级场", 50, 20, 0, 0}, {1, "高级场", 500, 10, 0, 10000}});
    // Picks the second room, whose rate is 500; the first one's 50 would show a wrong lookup.
    support::TestRooms::enterRoom(1);
    SceneRoom::singleton()->m_nRate = 0;
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    sync();
    EXPECT_EQ(SceneRoom::singleton()->m_nRate, 500);
}

TEST_F(ServerPlayers, ATournamentEntrantWithoutARankingEntryGetsNoRank) {
    support::TestRooms::setRooms({{100, "冠军赛", 1, 10, 0, 0}});
    // The first argument is the position in the list, not the room id: the only room here has id
    // 100.
    support::TestRooms::enterRoom(0, 0, {120, 2, 4});
    login(user(1, "我", 0));
    seat(0, user(1, "我", 1));
    seat(0, user(2, "乙", 2));
    sync();
    EXPECT_EQ(registry()->getPlayer(2)->getMatchRank(), Player::kNoMatchRank);
    EXPECT_EQ(PlayerManager::Myself()->getMatchRank(), Player::kNoMatchRank);
}

// ---- a whole exchange ---------------------------------------------------------------------

TEST_F(ServerPlayers, LoginThreeSeatedOneLeavesATableChangeGoldAndLevel) {
    support::TestRooms::setRooms({{0, "初级场", 50, 20, 0, 0}});
    support::TestRooms::enterRoom(0);
    login(user(1, "我", 0, 3000));
    seat(5, user(1, "我", 2, 3000));
    seat(5, user(2, "乙", 3));
    seat(5, user(3, "丙", 5));
    seat(5, user(4, "丁", 1));
    // With the own seat 2, seats 3, 5 and 1 map to places 1, 3 and 4. User 3 leaves place 3 empty,
    // and the others do not move up.
    send(Id::SCLeaveTable, cat({le16(0), le16(0), le32(3)}));
    // 3000 - 600 leaves the 2400 gold checked below.
    goldChanged("我", 0, -600, 20);
    send(Id::SCLevelUp, cat({le32(2), le32(4), le32(10), le32(400)}));
    sync();
    Player* me = PlayerManager::Myself();
    EXPECT_EQ(me->getUserInfo().gold, 2400);
    EXPECT_EQ(registry()->getPlayers().size(), 3u);
    EXPECT_EQ(registry()->getSeat(0), me);
    EXPECT_EQ(registry()->getSeat(1), registry()->getPlayer(2));
    EXPECT_EQ(registry()->getSeat(3), nullptr);
    EXPECT_EQ(registry()->getSeat(4), registry()->getPlayer(4));
    EXPECT_EQ(registry()->getPlayer(2)->getUserInfo().level, 4u);
    EXPECT_EQ(registry()->getPlayer(2)->getUserInfo().nextLevelExperience, 400u);
    EXPECT_EQ(SceneRoom::singleton()->m_nRate, 50);

    // Seat 0 means not seated: the own player stays in the list with relative seat -1 and takes no
    // place, unlike a change to seat 4, which puts it at place 0.
    send(Id::SCChangeTable, cat({le16(8), {0}}));
    ASSERT_TRUE(until([me] { return me->getUserInfo().seat == 0; }));
    EXPECT_EQ(registry()->getPlayers().size(), 1u);
    EXPECT_EQ(me->getRelativeSeat(), -1);
    for (int slot = 0; slot < PlayerManager::kSlots; ++slot) EXPECT_EQ(registry()->getSeat(slot), nullptr) << slot;
}

} // namespace
} // namespace players_test
