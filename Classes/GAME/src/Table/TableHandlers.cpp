// Stand-ins for the handlers of the five-seat table (replaced when the feature is built).
#include "TableHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCPlayerStartHandle,     SCPlayerStart)
PACKETS_PENDING_HANDLER(SCStartGameHandle,       SCStartGame)
PACKETS_PENDING_HANDLER(SCTurnHandle,            SCTurn)
PACKETS_PENDING_HANDLER(SCShowCardsHandle,       SCShowCards)
PACKETS_PENDING_HANDLER(SCGameOverHandle,        SCGameOver)
PACKETS_PENDING_HANDLER(SCReconnectHandle,       SCReconnect)
PACKETS_PENDING_HANDLER(SCAutoOutCardHandle,     SCAutoOutCard)
PACKETS_PENDING_HANDLER(SCCallPointHandle,       SCCallPoint)
PACKETS_PENDING_HANDLER(SCCallPointResultHandle, SCCallPointResult)
PACKETS_PENDING_HANDLER(SCGroupCardHandle,       SCGroupCard)
PACKETS_PENDING_HANDLER(SCFollowHandle,          SCFollow)
PACKETS_PENDING_HANDLER(SCCompareCardHandle,     SCCompareCard)

}  // namespace Packets
