#pragma once
// Handlers of the server messages that drive the five-seat table.
// Until that feature is built each one logs its message id once and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCPlayerStartHandle,     SCPlayerStart)
PACKETS_HANDLER(SCStartGameHandle,       SCStartGame)
PACKETS_HANDLER(SCTurnHandle,            SCTurn)
PACKETS_HANDLER(SCShowCardsHandle,       SCShowCards)
PACKETS_HANDLER(SCGameOverHandle,        SCGameOver)
PACKETS_HANDLER(SCReconnectHandle,       SCReconnect)
PACKETS_HANDLER(SCAutoOutCardHandle,     SCAutoOutCard)
PACKETS_HANDLER(SCCallPointHandle,       SCCallPoint)
PACKETS_HANDLER(SCCallPointResultHandle, SCCallPointResult)
PACKETS_HANDLER(SCGroupCardHandle,       SCGroupCard)
PACKETS_HANDLER(SCFollowHandle,          SCFollow)
PACKETS_HANDLER(SCCompareCardHandle,     SCCompareCard)

}  // namespace Packets
