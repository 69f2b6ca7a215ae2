#pragma once
// Handlers of the server messages that drive the side games.
// Until that feature is built each one logs its message id once and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCTigerCallHandle,          SCTigerCall)
PACKETS_HANDLER(SCTigerInitCallHandle,      SCTigerInitCall)
PACKETS_HANDLER(SCBlackJackFirstCardHandle, SCBlackJackFirstCard)
PACKETS_HANDLER(SCBlackJackNaPaiHandle,     SCBlackJackNaPai)
PACKETS_HANDLER(SCBlackJackJQNaPaiHandle,   SCBlackJackJQNaPai)
PACKETS_HANDLER(SCBlackJackGameOverHandle,  SCBlackJackGameOver)

}  // namespace Packets
