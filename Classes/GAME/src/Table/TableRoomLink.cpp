#include "TableRoomLink.h"

#include "CommonLayout.h"
#include "Packets/RoomPackets.h"
#include "ScenePlay.h"
#include "TableNet.h"
#include "WMsgBox.h"
#include "engine/Log.h"

TableRoomLink::Hook TableRoomLink::s_askLeavePlay = nullptr;
TableRoomLink::Hook TableRoomLink::s_toHall = nullptr;
TableRoomLink::Hook TableRoomLink::s_autoEnterRoom = nullptr;

void TableRoomLink::askLeavePlay() {
    if (s_askLeavePlay) {
        s_askLeavePlay();
        return;
    }
    if (!ScenePlay::canLeavePlay()) {
        if (CommonLayout* common = CommonLayout::singleton())
            if (common->m_pMsgBox) common->m_pMsgBox->showMsg("您当前正处于游戏中，请等待当局游戏结束再离开", true, false);
        return;
    }
    Packets::CSLeaveTable leave;
    TableNet::send(&leave, true);
}

void TableRoomLink::toHall() {
    if (s_toHall)
        s_toHall();
    else
        engine::log("TableRoomLink: no way back to the hall yet");
}

void TableRoomLink::autoEnterRoom() {
    if (s_autoEnterRoom)
        s_autoEnterRoom();
    else
        engine::log("TableRoomLink: no room entry yet");
}
