// Stand-ins for the handlers of the shop, bag and exchange (replaced when the feature is built).
#include "ShopHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCBagItemsHandle,   SCBagItems)
PACKETS_PENDING_HANDLER(SCAddItemHandle,    SCAddItem)
PACKETS_PENDING_HANDLER(SCDelItemHandle,    SCDelItem)
PACKETS_PENDING_HANDLER(SCUpdateItemHandle, SCUpdateItem)
PACKETS_PENDING_HANDLER(SCShopItemHandle,   SCShopItem)
PACKETS_PENDING_HANDLER(SCMoneyBillHandle,  SCMoneyBill)

}  // namespace Packets
