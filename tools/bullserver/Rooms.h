#pragma once
// The rooms the local server offers: five-seat rooms, a hundred-player room and a star room.
#include <cstdint>
#include <string>
#include <vector>

#include "wire/Body.h"

namespace bullserver {

struct Room {
    int16_t id = 0;
    uint8_t section = 0;  // 0 five-seat, 1 hundred-player, 2 star rooms
    std::string name;     // UTF-8
    int32_t rate = 1;
    int32_t minGold = 0;
    int32_t maxGold = 0;  // 0: no upper limit
    uint8_t hot = 0;
    uint16_t tables = 12;
};

const std::vector<Room>& rooms();
// Whether this server seats players in rooms of the section.
bool sectionPlayed(uint8_t section);
// The body of the room list message.
std::vector<uint8_t> roomListBody();

} // namespace bullserver
