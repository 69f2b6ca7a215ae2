/*
 * Writes straight into the hall and room singletons, so code under test finds a current room
 * without any traffic. setRooms() fills the list that enterRoom() reads by index, so it has to run
 * first. The state outlives a test: toHall() ends the room visit but keeps the list, while reset()
 * clears that too.
 */
#include "TestRooms.h"

#include <cstdio>

#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WRoomList.h"

namespace support {

namespace {
// The rooms as given (the room list's record has no table count).
std::vector<TestRoom> g_rooms;
} // namespace

void TestRooms::setRooms(const std::vector<TestRoom>& rooms) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    g_rooms = rooms;
    list->m_vRooms.clear();
    for (const TestRoom& r : rooms) {
        // Value-initialised, so fields not assigned below are zero.
        Packets::ROOMINFO info{};
        info.roomId = r.id;
        info.m_btRoomFlag = r.section;
        // A name too long for the array is cut and still terminated.
        std::snprintf(info.name, sizeof info.name, "%s", r.name.c_str());
        info.rate = r.rate;
        info.mingold = r.mingold;
        list->m_vRooms.push_back(info);
    }
}

void TestRooms::enterRoom(int index, uint16_t roomFlags, const TestMatch& match) {
    SceneRoom* room = SceneRoom::singleton();
    WRoomList* list = SceneHall::singleton()->getRoomList();
    room->m_nCurRoomId = index;
    list->m_nRoomId = index;
    // An index outside the list still becomes the current room id, but name, rate, section and
    // table count keep their earlier values.
    if (index >= 0 && static_cast<size_t>(index) < list->m_vRooms.size()) {
        const Packets::ROOMINFO& info = list->m_vRooms[static_cast<size_t>(index)];
        room->m_sRoomName = info.name;
        room->m_nRate = info.rate;
        list->m_btSection = info.m_btRoomFlag;
        // setRooms() fills both lists in the same order, so one index serves both.
        room->m_nTableCount = g_rooms[static_cast<size_t>(index)].tableCount;
    }
    room->m_wRoomFlags = roomFlags;
    room->m_nMatchId = match.id;
    room->m_nMatchState = match.state;
    room->m_btMatchFlag = match.flag;
}

void TestRooms::toHall() {
    SceneRoom* room = SceneRoom::singleton();
    room->m_nCurRoomId = -1;
    SceneHall::singleton()->getRoomList()->m_nRoomId = -1;
    room->m_wRoomFlags = 0;
    room->m_nMatchId = 0;
    room->m_nMatchState = 0;
    room->m_btMatchFlag = 0;
}

void TestRooms::reset() {
    toHall();
    SceneRoom* room = SceneRoom::singleton();
    room->m_sRoomName.clear();
    room->m_nRate = 0;
    room->m_nTableCount = 0;
    g_rooms.clear();
    SceneHall::singleton()->getRoomList()->m_vRooms.clear();
    SceneHall::singleton()->getRoomList()->m_btSection = 0;
}

} // namespace support
