// Stand-ins for the handlers of the hundred-player table (replaced when the feature is built).
#include "Table100Handlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCDealHandle,          SCDeal)
PACKETS_PENDING_HANDLER(SCStartGameHandle100,  SCStartGame100)
PACKETS_PENDING_HANDLER(SCGameOverHandle100,   SCGameOver100)
PACKETS_PENDING_HANDLER(SCBetHandle,           SCBet)
PACKETS_PENDING_HANDLER(SCRobBankerHandle,     SCRobBanker)
PACKETS_PENDING_HANDLER(SCStateHandle,         SCState)
PACKETS_PENDING_HANDLER(SCGameInfoHandle,      SCGameInfo)
PACKETS_PENDING_HANDLER(SCBankerListHandle,    SCBankerList)
PACKETS_PENDING_HANDLER(SCIdleHandle,          SCIdle)
PACKETS_PENDING_HANDLER(SCRobBankerGoldHandle, SCRobBankerGold)

}  // namespace Packets
