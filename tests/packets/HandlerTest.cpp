// Executing what the server may send: every registered message is reported done (2) by its
// handler or stand-in, and a stand-in logs its id once.
#include "PacketTestUtil.h"

#include "LogCapture.h"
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

// The stand-in logs an id the first time only (earlier tests in this process may have been
// first), and the observer sees every message.
TEST(Handlers, StandInLogsItsIdOnce) {
    registerCatalogue();
    support::LogCapture log;
    int seen = 0;
    Packets::setPendingHandlerObserver([&seen](Packet* p) { seen += p->GetPacketID() == 363; });
    // Every message has a handler of its own now: the stand-in is called as a handler would.
    Packets::SCBuyFlower message;
    EXPECT_EQ(Packets::pendingHandler(&message), 2);
    size_t afterFirst = log.countContaining("Packet 363:");
    EXPECT_LE(afterFirst, 1u);
    EXPECT_EQ(Packets::pendingHandler(&message), 2);
    EXPECT_EQ(Packets::pendingHandler(&message), 2);
    Packets::setPendingHandlerObserver(nullptr);
    EXPECT_EQ(log.countContaining("Packet 363:"), afterFirst);
    EXPECT_EQ(seen, 3);
}
