#pragma once
// Handlers of the server messages that drive the hall, rooms and tournaments.
// Until that feature is built each one logs its message id once and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCRoomInfoHandle,        SCRoomInfo)
PACKETS_HANDLER(SCEnterRoomHandle,       SCEnterRoom)
PACKETS_HANDLER(SCSayHandle,             SCSay)
PACKETS_HANDLER(SCQueueHandle,           SCQueue)
PACKETS_HANDLER(SCQueueLenHandle,        SCQueueLen)
PACKETS_HANDLER(SCTableStateHandle,      SCTableState)
PACKETS_HANDLER(SCMatchInfoHandle,       SCMatchInfo)
PACKETS_HANDLER(SCMatchPlayerListHandle, SCMatchPlayerList)
PACKETS_HANDLER(SCDiplomaHandle,         SCDiploma)
PACKETS_HANDLER(SCTitleMatchListHandle,  SCTitleMatchList)
PACKETS_HANDLER(SCUpdateMatchInfoHandle, SCUpdateMatchInfo)
PACKETS_HANDLER(SCMatchRuleInfoHandle,   SCMatchRuleInfo)
PACKETS_HANDLER(SCMatchTableInfoHandle,  SCMatchTableInfo)
PACKETS_HANDLER(SCMatchPointHandle,      SCMatchPoint)
PACKETS_HANDLER(SCMatchRoomListHandle,   SCMatchRoomList)
PACKETS_HANDLER(SCQueryInputHandle,      SCQueryInput)
PACKETS_HANDLER(SCRoomNameChangedHandle, SCRoomNameChanged)
PACKETS_HANDLER(SCMatchPrizeHandle,      SCMatchPrize)
PACKETS_HANDLER(SCMobileDataHandle,      SCMobileData)
PACKETS_HANDLER(SCFSInfoHandle,          SCFSInfo)
PACKETS_HANDLER(SCFSTListHandle,         SCFSTList)
PACKETS_HANDLER(SCFlowerListHandle,      SCFlowerList)

}  // namespace Packets
