#pragma once
// Handlers of the server messages that drive rewards and events.
// Until that feature is built each one logs its message id once and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCTaskListHandle,     SCTaskList)
PACKETS_HANDLER(SCTaskInfoHandle,     SCTaskInfo)
PACKETS_HANDLER(SCDelTaskHandle,      SCDelTask)
PACKETS_HANDLER(SCBBoxHandle,         SCBBox)
PACKETS_HANDLER(SCBuyFlowerHandle,    SCBuyFlower)
PACKETS_HANDLER(SCTaskPrizeHandle,    SCTaskPrize)
PACKETS_HANDLER(SCNiuqiHandle,        SCNiuqi)
PACKETS_HANDLER(SCNiuqiPrizeHandle,   SCNiuqiPrize)
PACKETS_HANDLER(SCNiuqiPrizeIDHandle, SCNiuqiPrizeID)

}  // namespace Packets
