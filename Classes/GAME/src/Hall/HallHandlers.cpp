// Handlers of the hall, rooms and tournaments; those not built yet log their message id once.
#include "HallHandlers.h"

#include <cstring>

#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneHall.h"
#include "LWindow.h"
#include "NetManager.h"
#include "WRoomList.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCRoomInfoHandle,        SCRoomInfo)
PACKETS_PENDING_HANDLER(SCEnterRoomHandle,       SCEnterRoom)
PACKETS_PENDING_HANDLER(SCSayHandle,             SCSay)
PACKETS_PENDING_HANDLER(SCQueueHandle,           SCQueue)
PACKETS_PENDING_HANDLER(SCQueueLenHandle,        SCQueueLen)
PACKETS_PENDING_HANDLER(SCTableStateHandle,      SCTableState)
PACKETS_PENDING_HANDLER(SCMatchInfoHandle,       SCMatchInfo)
PACKETS_PENDING_HANDLER(SCMatchPlayerListHandle, SCMatchPlayerList)
PACKETS_PENDING_HANDLER(SCDiplomaHandle,         SCDiploma)
PACKETS_PENDING_HANDLER(SCTitleMatchListHandle,  SCTitleMatchList)
PACKETS_PENDING_HANDLER(SCUpdateMatchInfoHandle, SCUpdateMatchInfo)
PACKETS_PENDING_HANDLER(SCMatchRuleInfoHandle,   SCMatchRuleInfo)
PACKETS_PENDING_HANDLER(SCMatchTableInfoHandle,  SCMatchTableInfo)
PACKETS_PENDING_HANDLER(SCMatchPointHandle,      SCMatchPoint)
PACKETS_PENDING_HANDLER(SCMatchRoomListHandle,   SCMatchRoomList)
PACKETS_PENDING_HANDLER(SCQueryInputHandle,      SCQueryInput)
PACKETS_PENDING_HANDLER(SCRoomNameChangedHandle, SCRoomNameChanged)
PACKETS_PENDING_HANDLER(SCMatchPrizeHandle,      SCMatchPrize)

// The bound phone number: kind 0 with data names it; a known number hides the hall's hint.
int SCMobileDataHandle::Execute(SCMobileData* packet, Player*) {
    Player* me = PlayerManager::Myself();
    if (packet->kind == 0 && me && packet->length != 0) {
        size_t n = packet->length < sizeof packet->data ? packet->length : sizeof packet->data;
        me->m_sBoundPhone.assign(packet->data, strnlen(packet->data, n));
        if (!me->m_sBoundPhone.empty())
            if (LWindow* hint = SceneHall::singleton()->getBindHint()) hint->setVisible(false);
    }
    return 2;
}

// ---- star rooms and fan clubs ----------------------------------------------------------------

// The player's fan club and points; the panel and header show them.
int SCFSInfoHandle::Execute(SCFSInfo* packet, Player*) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    if (!list) return 2;
    list->myFstId = packet->starId;
    list->myCSPoint = packet->charityPoints;
    list->myMXPoint = packet->starPoints;
    list->showStarInfo();
    return 2;
}

// The stars; the first list also asks for the flowers.
int SCFSTListHandle::Execute(SCFSTList* packet, Player*) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    if (!list) return 2;
    if (list->starRecords.empty() && list->flowerRecords.empty()) {
        CSBuyFlower m;
        m.flowerId = 0;
        m.starId = 0;
        NetManager::SendPacket(&m);
    }
    list->starRecords.clear();
    for (int32_t i = 0; packet->records && i < packet->count; ++i)
        list->starRecords.push_back(WRoomList::starFromWire(packet->records[i]));
    if (list->isVisible() && list->m_btSection == 2) list->showStarRooms();
    return 2;
}

int SCFlowerListHandle::Execute(SCFlowerList* packet, Player*) {
    WRoomList* list = SceneHall::singleton()->getRoomList();
    if (!list) return 2;
    list->flowerRecords.clear();
    for (int32_t i = 0; packet->records && i < packet->count; ++i)
        list->flowerRecords.push_back(WRoomList::flowerFromWire(packet->records[i]));
    return 2;
}

}  // namespace Packets
