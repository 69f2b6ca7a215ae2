#pragma once
// The hall's room list. Stand-in until the hall is built: the data room entry fills.
#include <cstdint>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/RoomTaskPackets.h"

class WRoomList : public LWindow {
public:
    static WRoomList* create() { return createHeld<WRoomList>(); }
    // The rooms, indexed by room id.
    std::vector<Packets::ROOMINFO>& rooms() { return m_vRooms; }

    std::vector<Packets::ROOMINFO> m_vRooms;
    // The section listed (the game type of its rooms).
    uint8_t m_btSection = 0;
    // The room the player is in, -1 for none.
    int m_nRoomId = -1;
};
