// Stand-ins for the handlers of the side games (replaced when the feature is built).
#include "SideGameHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCTigerCallHandle,          SCTigerCall)
PACKETS_PENDING_HANDLER(SCTigerInitCallHandle,      SCTigerInitCall)
PACKETS_PENDING_HANDLER(SCBlackJackFirstCardHandle, SCBlackJackFirstCard)
PACKETS_PENDING_HANDLER(SCBlackJackNaPaiHandle,     SCBlackJackNaPai)
PACKETS_PENDING_HANDLER(SCBlackJackJQNaPaiHandle,   SCBlackJackJQNaPai)
PACKETS_PENDING_HANDLER(SCBlackJackGameOverHandle,  SCBlackJackGameOver)

}  // namespace Packets
