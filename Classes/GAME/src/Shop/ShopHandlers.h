#pragma once
// Handlers of the server messages that drive the shop, bag and exchange.
// Until that feature is built each one logs its message id once and reports the message done.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCBagItemsHandle,   SCBagItems)
PACKETS_HANDLER(SCAddItemHandle,    SCAddItem)
PACKETS_HANDLER(SCDelItemHandle,    SCDelItem)
PACKETS_HANDLER(SCUpdateItemHandle, SCUpdateItem)
PACKETS_HANDLER(SCShopItemHandle,   SCShopItem)
PACKETS_HANDLER(SCMoneyBillHandle,  SCMoneyBill)

}  // namespace Packets
