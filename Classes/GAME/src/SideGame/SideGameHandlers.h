#pragma once
// Handlers of the server messages that drive the side games.
// Each hands its message to the window through the common layout and reports it done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCTigerCallHandle,          SCTigerCall)
PACKETS_HANDLER(SCTigerInitCallHandle,      SCTigerInitCall)
PACKETS_HANDLER(SCBlackJackFirstCardHandle, SCBlackJackFirstCard)
PACKETS_HANDLER(SCBlackJackNaPaiHandle,     SCBlackJackNaPai)
PACKETS_HANDLER(SCBlackJackJQNaPaiHandle,   SCBlackJackJQNaPai)
PACKETS_HANDLER(SCBlackJackGameOverHandle,  SCBlackJackGameOver)

}  // namespace Packets
