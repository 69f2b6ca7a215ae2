#pragma once
// Handlers of the server messages that drive login and the account.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCConnectHandler, SCConnect)
PACKETS_HANDLER(SCLoginHandle,    SCLogin)
PACKETS_HANDLER(SCChrDBIDHandle,  SCChrDBID)
PACKETS_HANDLER(SCRedirectHandle, SCRedirect)

}  // namespace Packets
