// Stand-ins for the handlers of rewards and events (replaced when the feature is built).
#include "RewardHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCTaskListHandle,     SCTaskList)
PACKETS_PENDING_HANDLER(SCTaskInfoHandle,     SCTaskInfo)
PACKETS_PENDING_HANDLER(SCDelTaskHandle,      SCDelTask)
PACKETS_PENDING_HANDLER(SCBBoxHandle,         SCBBox)
PACKETS_PENDING_HANDLER(SCBuyFlowerHandle,    SCBuyFlower)
PACKETS_PENDING_HANDLER(SCTaskPrizeHandle,    SCTaskPrize)
PACKETS_PENDING_HANDLER(SCNiuqiHandle,        SCNiuqi)
PACKETS_PENDING_HANDLER(SCNiuqiPrizeHandle,   SCNiuqiPrize)
PACKETS_PENDING_HANDLER(SCNiuqiPrizeIDHandle, SCNiuqiPrizeID)

}  // namespace Packets
