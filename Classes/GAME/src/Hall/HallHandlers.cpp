// Stand-ins for the handlers of the hall, rooms and tournaments (replaced when the feature is built).
#include "HallHandlers.h"

#include "Packets/AllPackets.h"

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
PACKETS_PENDING_HANDLER(SCMobileDataHandle,      SCMobileData)
PACKETS_PENDING_HANDLER(SCFSInfoHandle,          SCFSInfo)
PACKETS_PENDING_HANDLER(SCFSTListHandle,         SCFSTList)
PACKETS_PENDING_HANDLER(SCFlowerListHandle,      SCFlowerList)

}  // namespace Packets
