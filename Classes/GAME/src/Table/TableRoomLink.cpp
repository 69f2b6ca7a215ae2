/*
 * Hands the table's requests to leave play, go to the hall or enter a room over to the room and
 * hall scenes. A hook that is set replaces the scene call, and with neither hook nor scene a
 * request does nothing.
 */
#include "TableRoomLink.h"

#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WRoomList.h"
#include "engine/Types.h"

TableRoomLink::Hook TableRoomLink::s_askLeavePlay = nullptr;
TableRoomLink::Hook TableRoomLink::s_toHall = nullptr;
TableRoomLink::Hook TableRoomLink::s_autoEnterRoom = nullptr;

void TableRoomLink::askLeavePlay() {
    if (s_askLeavePlay) return s_askLeavePlay();
    if (SceneRoom* room = SceneRoom::singleton()) room->askLeavePlay();
}

void TableRoomLink::toHall() {
    if (s_toHall) return s_toHall();
    if (SceneRoom* room = SceneRoom::singleton()) room->onToHallClick(nullptr, engine::Vec2());
}

void TableRoomLink::autoEnterRoom() {
    if (s_autoEnterRoom) return s_autoEnterRoom();
    if (SceneHall* hall = SceneHall::singleton())
        if (WRoomList* list = hall->getRoomList()) list->autoEnterRoom();
}
