// The hundred-player table against the local server itself (in-process, on free ports): the
// client logs in, enters the hundred-player room and queues; the server seats it with a bot
// banker and plays rounds; the client bets by touching an area, sees its bet, the deal, the
// settlement window and idle again, and leaves by the back key.
#ifdef BULL_WITH_SERVER
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "HundredTable.h"
#include "LEditBox.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NetError.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "ServerFixture.h"
#include "Table100/ScenePlay2.h"
#include "Table100/WBalance.h"
#include "Table100/WBetSeat.h"
#include "TempDir.h"

using namespace hundred_test;
using startup_test::countLines;

namespace {

class LocalServerRound : public HundredTest {
protected:
    void SetUp() override {
        packettest::registerCatalogue();
        ASSERT_TRUE(server_.ok()) << server_.error();
        WLogin* login = SceneLogin::singleton() ? SceneLogin::singleton()->getLogin() : nullptr;
        ASSERT_NE(login, nullptr);
        login->getAccountBox()->setInputText("hundredroad");
        login->getPasswordBox()->setInputText("pw");
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
        NetError::Singleton()->setMyNetFlag(false);
    }
    void TearDown() override {
        NetError::Singleton()->setMyNetFlag(false);
        NetManager::BlockProcess(0);
        net_->Close();
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // Frames of 10 ms on both clocks, in real time, until the condition holds (at most 10 s).
    bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            // The room's answers have stand-in handlers that keep their hold: release it as
            // the room scene will.
            const unsigned short held = NetManager::getBlockPacketId();
            if (held == 6 || held == 8 || held == 24 || held == 25 || held == 117) NetManager::UnblockProcess(held);
            frame(10);
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    support::TempDir serverDir_;
    // A round of about eight seconds: betting lasts three. A purse of 20000 gold, so that the
    // chips the client offers are the small ones.
    servertest::LocalServer server_{serverDir_.path() + "data", 100, 9, std::string(), 20000};
    NetManager* net_ = NetManager::Singleton();
};

TEST_F(LocalServerRound, EntersBetsSeesTheSettlementAndLeaves) {
    // The login window answers the server's greeting with its account and password.
    ASSERT_TRUE(until([&] { return countLines(log_, "sendLogin - type") > 0 || PlayerManager::Myself() != me_; }));
    // The server takes room messages only after the login: wait for its room list.
    ASSERT_TRUE(until([&] { return countLines(log_, "m_Rooms[i].m_btRoomFlag") > 0; }));
    // Entering the room: the room scene queues by itself.
    Packets::CSEnterRoom enter;
    enter.roomIndex = 4;
    NetManager::SendPacket(&enter);
    const bool entered = until([&] { return countLines(log_, "SCGameInfoHandle--") > 0; });
    if (!entered)
        for (const std::string& l : log_.lines()) std::fprintf(stderr, "client: %s\n", l.c_str());
    ASSERT_TRUE(entered);
    ASSERT_TRUE(until([&] { return t_->m_banker.userId != 0; }));
    EXPECT_EQ(t_->m_banker.name, "庄家小王");
    EXPECT_EQ(t_->m_nMaxBet, 1000000);

    // Bet in a betting phase that starts after the client caught up with the entry.
    ASSERT_TRUE(until([&] { return t_->getTableState() == tsIdle && countLines(log_, "SCIdleHandle--") > 0; }));
    const size_t starts0 = countLines(log_, "SCStartGameHandle--");
    ASSERT_TRUE(until([&] { return countLines(log_, "SCStartGameHandle--") > starts0; }));
    ASSERT_EQ(t_->getTableState(), tsStart);
    ASSERT_GE(t_->m_nChipPrice, 0);
    const int chip = t_->m_nChipPrice;
    EXPECT_EQ(chip, 1);  // 1000: nine times it still leaves the stake
    WBetSeat* area = t_->getBetSeat(0);
    t_->onBackTouchBegan(t_->getBack(), area->getPosition() + engine::Vec2(20, 20));
    t_->onBackTouchEnd(t_->getBack(), engine::Vec2());
    ASSERT_TRUE(until([&] { return area->MyBetGold() == 1000; }));
    ASSERT_NE(PlayerManager::Myself(), nullptr);
    EXPECT_EQ(PlayerManager::Myself()->getUserInfo().gold, 19000);

    ASSERT_TRUE(until([&] { return t_->getTableState() == tsDeal; }));
    ASSERT_TRUE(until([&] { return t_->getTableState() == tsBalance; }));
    EXPECT_TRUE(t_->getBalance()->isVisible());
    EXPECT_NE(t_->getBalance()->getResultShown(), 0);
    EXPECT_EQ(t_->m_vHistory.size(), 1u);
    ASSERT_TRUE(until([&] { return t_->getTableState() == tsIdle; }));
    EXPECT_EQ(area->MyBetGold(), 0);

    // Out by the back key: the server ends the table.
    t_->onKeypadBackClicked(nullptr);
    const size_t starts = countLines(log_, "SCStartGameHandle--");
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        frame(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(countLines(log_, "SCStartGameHandle--"), starts);
}

}  // namespace
#endif
