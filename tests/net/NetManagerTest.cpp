// The connection manager against a real loopback server: connecting, events and callbacks,
// heartbeat, message blocking and the byte totals.
#include "NetTestUtil.h"

#include "UIConfig.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/UserDefault.h"
#include "engine/Value.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

using namespace nettest;

namespace {

// A manager with no connection, for the connect tests.
class ConnectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testDir();
        installFakeClock();
        registerProbes();
    }
    void SetUp() override {
        net = NetManager::Singleton();
        resetNet();
        recorder.install();
    }
    void TearDown() override { resetNet(); }
    // Ticks until the connect attempt has ended and its events are applied.
    bool settle() {
        return pumpUntil([this] { return !net->isConnecting() && (net->getConnectState() == 0 || net->getConnectState() == 3); },
                         10000);
    }
    NetManager* net = nullptr;
    EventRecorder recorder;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(ConnectTest, DottedAddressConnectsWithoutResolving) {
    LoopbackServer server;
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.calls, (Calls{"connect"}));
    EXPECT_EQ(net->getConnectState(), 3);
    EXPECT_EQ(net->getServerAddr(), "127.0.0.1");
    EXPECT_EQ(net->getServerPort(), server.port());
}

TEST_F(ConnectTest, HostNameIsResolvedAndReplacedByItsAddress) {
    LoopbackServer server;
    net->ConnectToServer("localhost", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.calls, (Calls{"connect"}));
    EXPECT_EQ(net->getServerAddr(), "127.0.0.1");
}

TEST_F(ConnectTest, FailedAttemptsReportTheirStage) {
    int refusedPort;
    {
        LoopbackServer gone;
        refusedPort = gone.port();
    }
    struct Case {
        const char* what;
        const char* host;
        const char* errorCall;
        std::vector<const char*> logs;
    };
    std::vector<Case> cases = {
        {"refused, dotted", "127.0.0.1", "error:2", {"ConnectThread return:"}},
        {"refused, host name", "localhost", "error:1", {"ConnectThread return:"}},
        {"name does not resolve", "no-such-host.invalid", "error:1",
         {"getIPWithHostName:NULL!", "解析域名失败！", "ConnectThread return:-2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.calls.clear();
        LogRecorder log;
        net->ConnectToServer(c.host, refusedPort);
        ASSERT_TRUE(settle());
        EXPECT_EQ(recorder.calls, (Calls{c.errorCall, "disconnect"}));
        EXPECT_EQ(net->getConnectState(), 0);
        for (const char* line : c.logs) EXPECT_TRUE(log.contains(line)) << line;
    }
}

TEST_F(ConnectTest, ServerClosingOrResettingDisconnects) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        LoopbackServer server;
        recorder.calls.clear();
        net->ConnectToServer("127.0.0.1", server.port());
        ASSERT_TRUE(server.waitForClient());
        ASSERT_TRUE(settle());
        LogRecorder log;
        if (reset) server.resetClient(); else server.closeClient();
        ASSERT_TRUE(pumpUntil([this] { return net->getConnectState() == 0; }));
        EXPECT_EQ(recorder.calls, (Calls{"connect", "disconnect"}));
        EXPECT_TRUE(log.contains("m_SocketInputStream.Fill ret"));
    }
}

TEST_F(ConnectTest, CloseThenConnectAtOnceWaitsForTheDisconnectedEvent) {
    LoopbackServer server;
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(settle());
    LogRecorder log;
    net->Close();
    net->ConnectToServer("127.0.0.1", server.port());
    // The connect thread goes on once this thread has applied the disconnected event.
    ASSERT_TRUE(pumpUntil([this] { return recorder.calls.size() == 3; }));
    EXPECT_TRUE(server.waitForClient());
    EXPECT_EQ(recorder.calls, (Calls{"connect", "disconnect", "connect"}));
    EXPECT_FALSE(log.contains("关闭网络"));
    EXPECT_EQ(net->getConnectState(), 3);
}

TEST_F(ConnectTest, OlderConnectionIsClosedAfterWaitingAndASecondCallIsIgnored) {
    LoopbackServer first;
    LoopbackServer second;
    net->ConnectToServer("127.0.0.1", first.port());
    ASSERT_TRUE(first.waitForClient());
    ASSERT_TRUE(settle());
    LogRecorder log;
    net->ConnectToServer("127.0.0.1", second.port());
    EXPECT_TRUE(net->isConnecting());
    net->ConnectToServer("127.0.0.1", first.port());  // ignored: a connect thread runs
    // The thread waits 31 x 100 ms for the connection to go, then has the main thread close it.
    ASSERT_TRUE(pumpUntil([this] { return recorder.calls.size() == 3; }, 10000));
    EXPECT_EQ(recorder.calls, (Calls{"connect", "disconnect", "connect"}));
    EXPECT_TRUE(log.contains("关闭网络"));
    EXPECT_TRUE(second.waitForClient(1000));
    EXPECT_FALSE(first.waitForClient(100));
    EXPECT_EQ(net->getServerPort(), second.port());
}

// Close() after the connect thread's last look: the attempt's connected event is stale. Its
// socket goes, the manager never counts as connected, and the attempt ends as a failed one.
TEST_F(ConnectTest, ConnectedEventOfAClosedAttemptIsDropped) {
    LoopbackServer server;
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    // No tick: both events wait in the list when Close() runs.
    for (int i = 0; i < 5000 && net->isConnecting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(net->isConnecting());
    net->Close();
    net->Tick();
    EXPECT_EQ(recorder.calls, (Calls{"error:2", "disconnect"}));
    EXPECT_EQ(net->getConnectState(), 0);
    EXPECT_FALSE(net->isSocketOpen());
    // Nothing is left over: the next attempt connects at once, without waiting for an old one.
    recorder.calls.clear();
    LoopbackServer next;
    auto started = std::chrono::steady_clock::now();
    net->ConnectToServer("127.0.0.1", next.port());
    ASSERT_TRUE(next.waitForClient());
    ASSERT_TRUE(settle());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
    EXPECT_EQ(recorder.calls, (Calls{"connect"}));
}

// A message sent while connecting waits in the output ring and leaves once connected.
TEST_F(ConnectTest, MessagesSentWhileConnectingGoOutOnceConnected) {
    LoopbackServer server;
    net->ConnectToServer("127.0.0.1", server.port());
    OutPacket first(kEcho, {1});
    NetManager::SendPacket(&first);
    ASSERT_TRUE(server.waitForClient());
    for (int i = 0; i < 5000 && net->isConnecting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    OutPacket second(kEcho, {2});
    NetManager::SendPacket(&second);  // the thread is done, its connected event not yet applied
    ASSERT_TRUE(settle());
    net->Tick();
    LoopbackServer::Frame a, b;
    ASSERT_TRUE(server.readFrame(a));
    ASSERT_TRUE(server.readFrame(b));
    EXPECT_EQ(a.id, kEcho);
    EXPECT_EQ(a.body, std::vector<uint8_t>{1});
    EXPECT_EQ(b.body, std::vector<uint8_t>{2});
    EXPECT_EQ(static_cast<uint8_t>(a.sequence + 1), b.sequence);
}

// What a failed attempt held back is never sent on a later connection; with no attempt under
// way a message is dropped.
TEST_F(ConnectTest, OutputOfAFailedAttemptIsDropped) {
    int refusedPort;
    {
        LoopbackServer gone;
        refusedPort = gone.port();
    }
    net->ConnectToServer("127.0.0.1", refusedPort);
    OutPacket lost(kEcho, {7});
    NetManager::SendPacket(&lost);
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.calls, (Calls{"error:2", "disconnect"}));
    OutPacket idle(kEcho, {8});
    EXPECT_EQ(NetManager::SendPacket(&idle), 0);

    LoopbackServer server;
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(settle());
    OutPacket wanted(kEcho, {9});
    NetManager::SendPacket(&wanted);
    LoopbackServer::Frame f;
    ASSERT_TRUE(server.readFrame(f));
    EXPECT_EQ(f.body, std::vector<uint8_t>{9});
}

// An error handler that connects elsewhere at once and sends: the failed attempt's end does not
// end the new one, and what is sent meanwhile leaves once the new connection is up.
TEST_F(ConnectTest, AttemptStartedFromTheErrorHandlerKeepsItsOutput) {
    struct Retry : engine::Ref {
        int port = 0;
        void onError(engine::Ref*, SOCKETEVENT) {
            // The failed attempt's thread ends right after posting its events: a new one can
            // start once it has.
            while (NetManager::Singleton()->isConnecting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            NetManager::Singleton()->ConnectToServer("127.0.0.1", port);
            OutPacket hello(kEcho, {5});
            NetManager::SendPacket(&hello);
        }
        // The failed attempt's disconnected event comes after the new attempt has started.
        void onDisconnect(engine::Ref*) {
            OutPacket again(kEcho, {6});
            NetManager::SendPacket(&again);
        }
        void onNothing(engine::Ref*) {}
    } retry;
    // The handlers are dropped however the test ends, before retry goes.
    struct Unset {
        ~Unset() { NetManager::Singleton()->setNetEvent(nullptr, nullptr, nullptr, nullptr); }
    } unset;
    int refusedPort;
    {
        LoopbackServer gone;
        refusedPort = gone.port();
    }
    LoopbackServer server;
    retry.port = server.port();
    net->setNetEvent(&retry, static_cast<NetEventHandler>(&Retry::onNothing),
                     static_cast<NetEventHandler>(&Retry::onDisconnect), static_cast<NetErrorHandler>(&Retry::onError));
    net->ConnectToServer("127.0.0.1", refusedPort);
    ASSERT_TRUE(pumpUntil([this] { return net->getConnectState() == 3; }));
    ASSERT_TRUE(server.waitForClient());
    net->Tick();
    LoopbackServer::Frame f, g;
    ASSERT_TRUE(server.readFrame(f));
    ASSERT_TRUE(server.readFrame(g));
    EXPECT_EQ(f.body, std::vector<uint8_t>{5});
    EXPECT_EQ(g.body, std::vector<uint8_t>{6});
}

// ---- with a connection ----

namespace {
class PumpTest : public ConnectedTest {};
}

TEST_F(PumpTest, HeartbeatEveryThirtySecondsOfTheClock) {
    advanceClock(30001);
    unsigned char s = net->getSendSequence();
    net->Tick();
    ASSERT_TRUE(server.waitReceived(6));
    EXPECT_EQ(server.received(), (std::vector<uint8_t>{0x2E, 0, 0, 0, 0, s}));
    server.clearReceived();
    advanceClock(30000);
    net->Tick();
    EXPECT_FALSE(server.waitReceived(1, 50));
    advanceClock(1);
    net->Tick();
    ASSERT_TRUE(server.waitReceived(6));
    EXPECT_EQ(server.received()[0], 0x2E);
}

TEST_F(PumpTest, ByteTotalsAreSavedByTheServersHeartbeat) {
    UIConfig* config = UIConfig::singeton();
    config->saveNetBytes();  // baseline
    int sentBefore = config->sendBytes;
    int recvBefore = config->recvBytes;
    OutPacket out(258, {1, 2, 3});
    NetManager::SendPacket(&out);
    ASSERT_TRUE(server.waitReceived(9));
    deliverAndTick(frame(Packets::HeartBeat().GetPacketID(), {}));  // its handler saves the totals
    EXPECT_EQ(config->sendBytes - sentBefore, 9);
    EXPECT_EQ(config->recvBytes - recvBefore, 6);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("SendBytes", -1), config->sendBytes);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("RecvBytes", -1), config->recvBytes);
    config->saveNetBytes();  // nothing exchanged since
    EXPECT_EQ(config->sendBytes - sentBefore, 9);
    EXPECT_EQ(config->recvBytes - recvBefore, 6);
}

TEST_F(PumpTest, SendFailureClosesTheConnection) {
    server.resetClient();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // No tick in between: the send itself meets the reset.
    OutPacket out(258, {1, 2, 3});
    EXPECT_EQ(NetManager::SendPacket(&out), 0);
    EXPECT_FALSE(net->isSocketOpen());
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(recorder.calls, (Calls{"disconnect"}));
}

TEST_F(PumpTest, SecondBlockingMessageRunsThreeSecondsLater) {
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {})}));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA}));
    EXPECT_EQ(NetManager::getBlockPacketId(), kBlockA);
    advanceClock(2999);
    net->Tick();
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA}));
    advanceClock(1);
    net->Tick();
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA, kBlockB}));
    EXPECT_EQ(NetManager::getBlockPacketId(), kBlockB);  // it starts a block of its own
}

TEST_F(PumpTest, UnblockWithTheBlockingIdLetsTheNextRunInTheSamePass) {
    probes().onExecute[kBlockA] = [](ProbePacket*) {
        NetManager::UnblockProcess(kBlockA);
        return 2;
    };
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {})}));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA, kBlockB}));
}

TEST_F(PumpTest, NonBlockingMessageOvertakesAHeldOne) {
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {}), frame(kPlain, {})}));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA, kPlain}));
    EXPECT_EQ(net->getQueueLength(), 1u);
}

TEST_F(PumpTest, UnblockWithAnotherIdWarnsAndKeepsTheBlock) {
    LogRecorder log;
    probes().onExecute[kBlockA] = [](ProbePacket*) {
        NetManager::UnblockProcess(999);
        return 2;
    };
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {})}));
    EXPECT_TRUE(log.contains("警告：当前要解除阻塞的封包(999)和正在阻塞的封包(306)不一致!"));
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA}));
    EXPECT_EQ(NetManager::getBlockPacketId(), kBlockA);
}

TEST_F(PumpTest, NonBlockingHandlerEndingTheBlock) {
    // UnblockProcess from a non-blocking message warns and keeps the block; BlockProcess(0) warns
    // and ends it.
    LogRecorder log;
    probes().onExecute[kPlain] = [](ProbePacket*) {
        NetManager::UnblockProcess(kBlockA);
        return 2;
    };
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {}), frame(kPlain, {})}));
    EXPECT_EQ(log.countContaining("警告：当前正在处理的封包ID不在阻塞列表中，可能为非正常解除阻塞，ID=308"), 1u);
    EXPECT_EQ(NetManager::getBlockPacketId(), kBlockA);

    probes().onExecute[kPlain] = [](ProbePacket*) {
        NetManager::BlockProcess(0);
        return 2;
    };
    deliverAndTick(frame(kPlain, {}));
    EXPECT_EQ(log.countContaining("可能为非正常解除阻塞，ID=308"), 2u);
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
    net->Tick();  // the held message runs in the next pass, without the clock moving
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA, kPlain, kPlain, kBlockB}));
}

TEST_F(PumpTest, BlockProcessSetsAnotherDurationAndCloseEndsAnyBlock) {
    probes().onExecute[kBlockA] = [](ProbePacket*) {
        NetManager::BlockProcess(5000000);
        return 2;
    };
    deliverAndTick(concat({frame(kBlockA, {}), frame(kBlockB, {})}));
    advanceClock(100000);
    net->Tick();
    EXPECT_EQ(executedIds(), (std::vector<uint16_t>{kBlockA}));
    EXPECT_EQ(NetManager::getBlockPacketId(), kBlockA);
    net->Close();
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
}

TEST_F(PumpTest, ANewConnectionStartsWithoutABlock) {
    deliverAndTick(frame(kBlockA, {}));
    ASSERT_EQ(NetManager::getBlockPacketId(), kBlockA);
    server.closeClient();
    ASSERT_TRUE(waitClosed());
    NetManager::BlockProcess(5000000);  // a block set between connections
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(pumpUntil([this] { return net->getConnectState() == 3; }));
    EXPECT_EQ(NetManager::getBlockPacketId(), 0);
}

// The send sequence starts at the value config.plist gives ("Server" -> "SendSequenceStart"), 0 when
// absent. A fresh process is needed: the manager reads it once, when it is made.
TEST(SequenceStartDeathTest, ComesFromTheConfiguration) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int start : {200, -1}) {
        EXPECT_EXIT(
            {
                support::TempDir dir;
                if (start >= 0) {
                    engine::ValueMap server;
                    server["SendSequenceStart"] = engine::Value(start);
                    engine::ValueMap root;
                    root["Server"] = engine::Value(server);
                    engine::writePlistXml(engine::Value(root), dir.file("config.plist"));
                }
                engine::FileUtils::getInstance()->setResourceRoot(dir.path());
                UIConfig::reloadDictionariesForTest();
                int expected = start >= 0 ? start : 0;
                std::exit(NetManager::Singleton()->getSendSequence() == expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << start;
    }
}
