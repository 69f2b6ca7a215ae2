#pragma once
// Handlers of the server messages that drive the single-player campaign. Each hands its data
// to the campaign hub or the campaign's scenes, sets how long later blocking messages wait,
// clears the network-wait watchdog and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCScreenInfoHandle,  SCScreenInfo)
PACKETS_HANDLER(SCMonsterInfoHandle, SCMonsterInfo)
PACKETS_HANDLER(SCCardDataHandle,    SCCardData)
PACKETS_HANDLER(SCBalanceHandle,     SCBalance)
PACKETS_HANDLER(SCSkillUsedHandle,   SCSkillUsed)
PACKETS_HANDLER(SCVitHandle,         SCVit)
PACKETS_HANDLER(SCGetPeopleHandle,   SCGetPeople)
PACKETS_HANDLER(SCGoBuyHandle,       SCGoBuy)
PACKETS_HANDLER(SCPayLifeHandle,     SCPayLife)
PACKETS_HANDLER(SCGoPrizeHandle,     SCGoPrize)

}  // namespace Packets
