#pragma once
// Players in a running scene of the client: the registry emptied before and after each test,
// the head-picture counts set by the test, the rooms of tests/support/TestRooms, and user
// records built the way the server sends them.
#include <string>

#include "PacketTestUtil.h"
#include "Packets/PacketRecords.h"
#include "StartupFixture.h"

class GameScene;
class Player;

namespace players_test {

// A user record as the login or table entry brings it.
Packets::CLIENTUSER user(int id, const std::string& nickname, int seat, int gold = 1000, uint8_t flags = 0);
// Its wire form (SCEnterTable after the table number, SCLogin after the result).
packettest::Bytes userWire(const Packets::CLIENTUSER& u);

class PlayersTest : public startup_test::ClientTest {
public:
    using ClientTest::frame;
    using ClientTest::frames;
    using ClientTest::tick;

protected:
    // Frame size and pixels as the client fixture takes them.
    explicit PlayersTest(int width = 960, int height = 540, bool pixels = false);
    ~PlayersTest() override;
    // Creates the own player as the login result does.
    Player* login(const Packets::CLIENTUSER& u);
    // Head-picture counts of the holder (restored afterwards).
    void faces(int count, int vipCount);

    GameScene* scene_ = nullptr;

private:
    int savedFaces_ = 0;
    int savedVipFaces_ = 0;
};

} // namespace players_test
