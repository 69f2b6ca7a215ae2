// Over a real loopback connection: the two handlers that only release their own hold let a
// blocking message queued behind them run in the same pass of the pump, and a large player list
// is read whole and dropped without touching anything.
#include "Wire2Util.h"

#include "Hall/SceneRoom.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketHandler.h"
#include "ProbePacket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace packettest;
using namespace Packets;

namespace {

bool until(const std::function<bool()>& pred, const std::function<void()>& step, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        step();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class HoldRelease : public ::testing::Test {
protected:
    void SetUp() override {
        registerCatalogue();
        support::installProbe();
        ASSERT_GT(server.port(), 0);
        net->ConnectToServer("127.0.0.1", server.port());
        ASSERT_TRUE(server.waitForClient());
        ASSERT_TRUE(until([this] { return net->getConnectState() == 3; }, [this] { net->Tick(); }));
    }
    void TearDown() override {
        support::setProbeObserver(nullptr);
        net->Close();
        until([this] { return !net->isConnecting() && net->getConnectState() == 0; }, [this] { net->Tick(); });
    }
    // Reads what has arrived until `n` messages are queued, without executing any.
    bool queue(size_t n) {
        return until([this, n] { return net->getQueueLength() >= n; },
                     [this] {
                         net->Select();
                         net->ProcessInputStream();
                     });
    }

    support::LogCapture quiet;
    LoopbackServer server;
    NetManager* net = NetManager::Singleton();
};

// The message that waits behind the hold is the tests' own probe, whose handler only counts.
TEST_F(HoldRelease, WinBetAndJackPotLetTheNextBlockingMessageRunAtOnce) {
    int ran = 0;
    support::setProbeObserver([&ran] { ++ran; });
    for (unsigned short releaser : {Id::SCWinBet, Id::SCJackPot}) {
        SCOPED_TRACE(releaser);
        ran = 0;
        Bytes body = releaser == Id::SCWinBet ? cat({str(std::string("w")), le32(1), {2}, {3}, le32(4)}) : repeat(0, 6);
        server.sendFrame(releaser, body, 0x21);
        server.sendFrame(support::kProbeId, {}, 0x22);
        ASSERT_TRUE(queue(2));
        // One pass: the releaser sets a 3000 ms hold, releases it, and the probe runs next.
        net->ProcessCommands();
        EXPECT_EQ(net->getQueueLength(), 0u);
        EXPECT_EQ(ran, 1);
        NetManager::BlockProcess(0);
    }
}

// Without the release the next one waits: a blocking message whose handler keeps the hold.
TEST_F(HoldRelease, AHeldQueueKeepsTheNextBlockingMessageWaiting) {
    int ran = 0;
    support::setProbeObserver([&ran] { ++ran; });
    // The first probe's handler leaves the hold its execution set.
    server.sendFrame(support::kProbeId, {}, 0x31);
    server.sendFrame(support::kProbeId, {}, 0x32);
    ASSERT_TRUE(queue(2));
    net->ProcessCommands();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(net->getQueueLength(), 1u);
    NetManager::BlockProcess(0);
    net->ProcessCommands();
    EXPECT_EQ(ran, 2);
}

TEST_F(HoldRelease, PlayerListOfAThousandNamesIsReadWholeAndDropped) {
    Bytes body = le16(1000);
    for (int i = 0; i < 1000; ++i) body = cat({body, str("player" + std::to_string(i)), {uint8_t(i & 1)}});
    server.sendFrame(Id::SCPlayerList, body, 0x41);
    server.sendFrame(Id::SCQueueLen, le32(5), 0x42);
    // The queue length lands in the room scene once the frame after the list has run.
    SceneRoom::singleton()->m_nQueueLen = 0;
    ASSERT_TRUE(until([] { return SceneRoom::singleton()->m_nQueueLen == 5; }, [this] { net->Tick(); }));
    EXPECT_EQ(net->getConnectState(), 3);
    EXPECT_EQ(quiet.countContaining("读消息包错误"), 0u);
}

}  // namespace
