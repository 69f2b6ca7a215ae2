// The message registry: lookups by id, blocking ids, and the programming errors it refuses.
#include "NetTestUtil.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace {

// The registry is shared by the whole process, so whatever a test adds successfully would stay for
// the tests after it.
class RegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerProbes(); }
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
};

class EmptyMessage : public Packet {
public:
    explicit EmptyMessage(unsigned short id) : id_(id) {}
    int Read(SocketInputStream&) override { return 1; }
    int Write(SocketOutputStream&) const override { return 1; }
    int Execute(Player*) override { return 2; }
    unsigned short GetPacketID() const override { return id_; }
    unsigned int GetPacketSize() const override { return 0; }

private:
    unsigned short id_;
};

// Carries whatever id the test gives it, so it can offer the registry an id that is out of range
// or already taken.
class FixedFactory : public PacketFactory {
public:
    explicit FixedFactory(unsigned short id) : id_(id) {}
    Packet* CreatePacket() override { return new EmptyMessage(id_); }
    unsigned short GetPacketID() const override { return id_; }
    unsigned int GetPacketMaxSize() const override { return 0; }

private:
    unsigned short id_;
};

} // namespace

TEST_F(RegistryTest, LookupsByIdAndItsLimits) {
    // 400 is beyond the registry's range and kNoFactory is within it but has no factory; both give
    // null and a maximum of 0, so callers cannot tell them apart by the result.
    EXPECT_EQ(registry->CreatePacket(400), nullptr);
    EXPECT_EQ(registry->GetPacketMaxSize(400), 0u);
    EXPECT_EQ(registry->CreatePacket(kNoFactory), nullptr);
    EXPECT_EQ(registry->GetPacketMaxSize(kNoFactory), 0u);
    EXPECT_EQ(registry->CreatePacket(kNoCreate), nullptr);  // the factory made nothing
    EXPECT_EQ(registry->GetPacketMaxSize(kUnbounded), 2147483647u);
    EXPECT_EQ(registry->GetPacketMaxSize(46), 0u);
    Packet* a = registry->CreatePacket(kEcho);
    Packet* b = registry->CreatePacket(kEcho);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetPacketID(), kEcho);
    a->retain();  // the registry destroys what it made, whatever the reference count says
    registry->RemovePacket(a);
    registry->RemovePacket(b);
    // Both probes are gone although `a` had been retained once more.
    EXPECT_EQ(probes().alive, 0);
}

TEST_F(RegistryTest, BlockingIdsStayForTheRun) {
    EXPECT_TRUE(registry->isBlockPacketID(kBlockA));  // added twice
    EXPECT_TRUE(registry->isBlockPacketID(kBlockB));
    EXPECT_FALSE(registry->isBlockPacketID(kPlain));
    EXPECT_FALSE(registry->isBlockPacketID(0));
}

TEST_F(RegistryTest, OutOfRangeFactoryIsRefusedWithALogLine) {
    // Must exist before AddFactory runs, since it records only while alive.
    LogRecorder log;
    registry->AddFactory(new FixedFactory(400));
    EXPECT_TRUE(log.contains("PacketFactoryManager::AddFactory id out of range: 400"));
    EXPECT_EQ(registry->CreatePacket(400), nullptr);
}

using RegistryDeathTest = RegistryTest;

// EXPECT_DEATH runs its statement in a child process, so the registry of this process stays
// unchanged. "FALSE" is matched against what the child writes to stderr.
TEST_F(RegistryDeathTest, ProgrammingErrorsStopTheProgram) {
    // kEcho already has a factory from registerProbes, which makes this a duplicate.
    EXPECT_DEATH(registry->AddFactory(new FixedFactory(kEcho)), "FALSE");
    EXPECT_DEATH(registry->RemovePacket(nullptr), "FALSE");
    EmptyMessage outOfRange(400);
    EXPECT_DEATH(registry->RemovePacket(&outOfRange), "FALSE");
}
