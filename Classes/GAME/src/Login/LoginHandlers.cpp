// Stand-ins for the handlers of login and the account (replaced when the feature is built).
#include "LoginHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCConnectHandler, SCConnect)
PACKETS_PENDING_HANDLER(SCLoginHandle,    SCLogin)
PACKETS_PENDING_HANDLER(SCChrDBIDHandle,  SCChrDBID)
PACKETS_PENDING_HANDLER(SCRedirectHandle, SCRedirect)

}  // namespace Packets
