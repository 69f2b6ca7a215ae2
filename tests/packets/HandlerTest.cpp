// Executing what the server may send: every registered message is reported done (2) by its
// handler or stand-in, and a stand-in logs its id once.
#include "PacketTestUtil.h"

#include "ProbePacket.h"
#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketHandler.h"

#include <gtest/gtest.h>

#include <string>

using namespace packettest;

TEST(Handlers, EveryRegisteredMessageIsReportedDone) {
    registerCatalogue();
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
    int executed = 0;
    for (int id = 0; id < 400; ++id) {
        // The tests' probe is no message of the protocol (another test may have installed it).
        if (!registry->HasFactory(id) || id == Packets::Id::HeartBeat || id == support::kProbeId) continue;
        SCOPED_TRACE(id);
        Packet* p = registry->CreatePacket(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Execute(nullptr), 2);
        registry->RemovePacket(p);
        ++executed;
    }
    EXPECT_EQ(executed, 148);
}

// The three client-to-server blackjack messages the server may send back are accepted and done.
TEST(Handlers, BlackjackRequestsFromTheServer) {
    registerCatalogue();
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
    EXPECT_EQ(registry->GetPacketMaxSize(323), 4u);
    EXPECT_EQ(registry->GetPacketMaxSize(325), 0u);
    EXPECT_EQ(registry->GetPacketMaxSize(327), 0u);
    for (int id : {323, 325, 327}) {
        Packet* p = registry->CreatePacket(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Execute(nullptr), 2);
        registry->RemovePacket(p);
    }
}
