// The star rooms' part of the room list. Placeholders until the star rooms are built: no star
// header, no star items.
#include "WRoomList.h"

void WRoomList::readStarFromPlist(engine::ValueMap*) {}
void WRoomList::addStarRoomItem(const Packets::ROOMINFO&, int) {}
void WRoomList::showStarHeader(bool) {}
void WRoomList::selectStarForRoom(int) {}
