// Server messages over a real loopback connection reach their handlers in order: two probes
// around a task removal and a room entry split across reads. (The login
// messages have handlers of their own now; the login tests follow them.)
#include "PacketTestUtil.h"

#include "CommonLayout.h"
#include "Hall/SceneRoom.h"
#include "LoopbackServer.h"
#include "ProbePacket.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketHandler.h"
#include "Reward/WTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace packettest;
using namespace Packets;

namespace {

bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        NetManager::Singleton()->Tick();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What the handlers saw, copied while the message was alive.
struct Seen {
    unsigned short id;
    std::string text;
    long long number;
    std::vector<uint8_t> data;
};

}  // namespace

TEST(EndToEnd, MessagesReachHandlersInOrder) {
    registerCatalogue();
    // The tests' own probe marks the places in the stream; the task removal runs between them.
    support::installProbe();
    WTask* tasks = CommonLayout::singleton()->m_pTask;
    ASSERT_NE(tasks, nullptr);
    std::vector<Seen> seen;
    support::setProbeObserver([&seen, tasks] {
        seen.push_back(Seen{support::kProbeId, "", static_cast<long long>(tasks->m_vTaskList.size()), {}});
    });

    LoopbackServer server;
    ASSERT_GT(server.port(), 0);
    NetManager* net = NetManager::Singleton();
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(pumpUntil([net] { return net->getConnectState() == 3; }));

    // The task removal has its own handler: it takes the task out of the task window.
    TASKINFO held{};
    held.taskId = 777;
    tasks->m_vTaskList.assign(1, held);
    server.sendFrame(support::kProbeId, {}, 0x11);
    server.sendFrame(Id::SCDelTask, le16(777), 0x22);
    server.sendFrame(support::kProbeId, {}, 0x33);
    Bytes room = LoopbackServer::encodeFrame(Id::SCEnterRoom, cat({{0x00, 0x02, 0x00}, le16(5), {1, 0, 1}, le16(4)}), 0x44);
    // The room entry arrives in two reads: the header and a part of the body, then the rest.
    server.sendBytes(room.data(), 8);
    ASSERT_TRUE(server.waitSent());
    ASSERT_TRUE(pumpUntil([&seen] { return seen.size() >= 2; }));
    // In order: the removal ran before the second emotion.
    EXPECT_TRUE(tasks->m_vTaskList.empty());
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(seen.size(), 2u);
    server.sendBytes(room.data() + 8, room.size() - 8);
    // The room entry's handler fills the room scene.
    SceneRoom* scene = SceneRoom::singleton();
    ASSERT_TRUE(pumpUntil([scene] { return scene->m_wRoomFlags == 4; }));

    ASSERT_EQ(seen.size(), 2u);
    // The first probe ran before the removal, the second after it.
    EXPECT_EQ(seen[0].id, support::kProbeId);
    EXPECT_EQ(seen[0].number, 1);
    EXPECT_EQ(seen[1].id, support::kProbeId);
    EXPECT_EQ(seen[1].number, 0);
    EXPECT_EQ(scene->m_vTableStates, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(net->getConnectState(), 3);

    support::setProbeObserver(nullptr);
    net->Close();
    pumpUntil([net] { return !net->isConnecting() && net->getConnectState() == 0; });
}
