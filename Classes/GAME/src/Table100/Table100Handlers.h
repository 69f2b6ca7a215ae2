#pragma once
// Handlers of the server messages that drive the hundred-player table.
// Until that feature is built each one logs its message id once and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCDealHandle,          SCDeal)
PACKETS_HANDLER(SCStartGameHandle100,  SCStartGame100)
PACKETS_HANDLER(SCGameOverHandle100,   SCGameOver100)
PACKETS_HANDLER(SCBetHandle,           SCBet)
PACKETS_HANDLER(SCRobBankerHandle,     SCRobBanker)
PACKETS_HANDLER(SCStateHandle,         SCState)
PACKETS_HANDLER(SCGameInfoHandle,      SCGameInfo)
PACKETS_HANDLER(SCBankerListHandle,    SCBankerList)
PACKETS_HANDLER(SCIdleHandle,          SCIdle)
PACKETS_HANDLER(SCRobBankerGoldHandle, SCRobBankerGold)

}  // namespace Packets
