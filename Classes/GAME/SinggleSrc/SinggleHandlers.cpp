// Stand-ins for the handlers of the single-player campaign (replaced when the feature is built).
#include "SinggleHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCScreenInfoHandle,  SCScreenInfo)
PACKETS_PENDING_HANDLER(SCMonsterInfoHandle, SCMonsterInfo)
PACKETS_PENDING_HANDLER(SCCardDataHandle,    SCCardData)
PACKETS_PENDING_HANDLER(SCBalanceHandle,     SCBalance)
PACKETS_PENDING_HANDLER(SCSkillUsedHandle,   SCSkillUsed)
PACKETS_PENDING_HANDLER(SCVitHandle,         SCVit)
PACKETS_PENDING_HANDLER(SCGetPeopleHandle,   SCGetPeople)
PACKETS_PENDING_HANDLER(SCGoBuyHandle,       SCGoBuy)
PACKETS_PENDING_HANDLER(SCPayLifeHandle,     SCPayLife)
PACKETS_PENDING_HANDLER(SCGoPrizeHandle,     SCGoPrize)

}  // namespace Packets
