#pragma once
// The hall's room list and the room scene filled the way room entry fills them, for tests of
// what reads the current room (rates, tournaments, option flags, the table's game type).
#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct TestRoom {
    int16_t id = 0;
    std::string name;
    int rate = 1;
    int tableCount = 10;
    // The game type of the room's tables (0 five-seat, 1 and 2 hundred-player, 3 campaign).
    uint8_t section = 0;
    int mingold = 0;
};

// The room's tournament as room entry records it.
struct TestMatch {
    uint16_t id = 0;
    int state = 0;
    uint8_t flag = 0;
};

class TestRooms {
public:
    // Replaces the hall's room list (room ids are the indexes).
    static void setRooms(const std::vector<TestRoom>& rooms);
    // The player is in the room of that index: its record, section, option flags, tournament.
    static void enterRoom(int index, uint16_t roomFlags = 0, const TestMatch& match = TestMatch());
    // Back in the hall: room id -1, no tournament, no option flags (the list stays).
    static void toHall();
    // No rooms at all and the hall (what a test leaves behind).
    static void reset();
};

} // namespace support
