#pragma once
// The rooms after a real login against a loopback server: the room records the server sends,
// the bodies of its room messages, and the client's frames read back by id.
#include <string>
#include <vector>

#include "LoginFixture.h"

class SceneHall;
class SceneRoom;
class WRoomList;

namespace rooms_test {

using packettest::Bytes;

struct WireRoom {
    int16_t id = 0;
    uint8_t section = 0;
    std::string name;
    int32_t rate = 1;
    uint8_t hot = 0;
    int32_t minGold = 0;
};

// The body of SCRoomInfo for these rooms.
Bytes roomInfoBody(const std::vector<WireRoom>& rooms);
// The body of SCEnterRoom: table states and flag word only with result 0.
Bytes enterRoomBody(uint8_t result, int16_t room, const Bytes& tables = {}, uint16_t flags = 0, bool noTables = false);

class RoomsTest : public login_test::LoginTest {
protected:
    RoomsTest();
    ~RoomsTest() override;

    // Logs in, the hall running, the frames sent on the way read off.
    void enterHall();
    // The standard rooms: three five-seat rooms and one hundred-player room.
    void sendRooms();
    void sendRooms(const std::vector<WireRoom>& rooms);
    void serverSends(uint16_t id, const Bytes& body);
    // The next frame of that id within the wait, others skipped.
    bool sent(uint16_t id, Bytes& body, int waitMs = 300);
    // How many frames of that id arrive within the wait.
    int count(uint16_t id, int waitMs = 200);
    // Drops every frame the server has.
    void drain();

    SceneHall* hall_ = nullptr;
    WRoomList* list_ = nullptr;
    SceneRoom* room_ = nullptr;
};

} // namespace rooms_test
