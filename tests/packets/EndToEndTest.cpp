// The login road over a real loopback connection: the server's greeting, login answer with the
// user record, character id and room entry (split across reads) reach their handlers in order.
#include "PacketTestUtil.h"

#include "LoopbackServer.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketHandler.h"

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

TEST(EndToEnd, LoginRoadReachesHandlersInOrder) {
    registerCatalogue();
    std::vector<Seen> seen;
    setPendingHandlerObserver([&seen](Packet* p) {
        Seen s{p->GetPacketID(), "", 0, {}};
        switch (p->GetPacketID()) {
        case Id::SCConnect: {
            auto* m = static_cast<SCConnect*>(p);
            s.text = m->host;
            s.number = m->port;
            break;
        }
        case Id::SCLogin: {
            auto* m = static_cast<SCLogin*>(p);
            s.text = m->user.nickname;
            s.number = m->user.gold;
            s.data = {m->user.seat, uint8_t(m->user.level), uint8_t(m->user.charm)};
            break;
        }
        case Id::SCChrDBID:
            s.number = static_cast<SCChrDBID*>(p)->characterId;
            break;
        case Id::SCEnterRoom: {
            auto* m = static_cast<SCEnterRoom*>(p);
            s.number = m->roomFlags;
            s.data.assign(m->tableData, m->tableData + m->tableDataLength);
            break;
        }
        default:
            break;
        }
        seen.push_back(s);
    });

    LoopbackServer server;
    ASSERT_GT(server.port(), 0);
    NetManager* net = NetManager::Singleton();
    net->ConnectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(pumpUntil([net] { return net->getConnectState() == 3; }));

    Bytes user = cat({le32(1001), str(std::string("acc")), str(gbk("张三")), {0x29}, le32(5000), le32(3), le32(100),
                      le32(200), le32(0), le32(0), le32(0), le32(0), le32(0), le32(0), str(gbk("北京")), {0x02},
                      str(std::string("")), str(std::string("")), le32(66), le32(88), le16(0), {0}});
    server.sendFrame(Id::SCConnect, cat({str(std::string("127.0.0.1")), le16(9001), le32(0)}), 0x11);
    server.sendFrame(Id::SCLogin, cat({le32(0), user}), 0x22);
    server.sendFrame(Id::SCChrDBID, le32(777), 0x33);
    Bytes room = LoopbackServer::encodeFrame(Id::SCEnterRoom, cat({{0x00, 0x02, 0x00}, le16(5), {1, 0, 1}, le16(4)}), 0x44);
    // The room entry arrives in two reads: the header and a part of the body, then the rest.
    server.sendBytes(room.data(), 8);
    ASSERT_TRUE(server.waitSent());
    ASSERT_TRUE(pumpUntil([&seen] { return seen.size() >= 3; }));
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(seen.size(), 3u);
    server.sendBytes(room.data() + 8, room.size() - 8);
    ASSERT_TRUE(pumpUntil([&seen] { return seen.size() >= 4; }));

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].id, Id::SCConnect);
    EXPECT_EQ(seen[0].text, "127.0.0.1");
    EXPECT_EQ(seen[0].number, 9001);
    EXPECT_EQ(seen[1].id, Id::SCLogin);
    EXPECT_EQ(seen[1].text, "张三");
    EXPECT_EQ(seen[1].number, 5000);
    EXPECT_EQ(seen[1].data, (std::vector<uint8_t>{2, 3, 66}));
    EXPECT_EQ(seen[2].id, Id::SCChrDBID);
    EXPECT_EQ(seen[2].number, 777);
    EXPECT_EQ(seen[3].id, Id::SCEnterRoom);
    EXPECT_EQ(seen[3].number, 4);
    EXPECT_EQ(seen[3].data, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(net->getConnectState(), 3);

    setPendingHandlerObserver(nullptr);
    net->Close();
    pumpUntil([net] { return !net->isConnecting() && net->getConnectState() == 0; });
}
