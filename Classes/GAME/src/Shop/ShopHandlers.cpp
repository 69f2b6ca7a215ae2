// Handlers of the shop, bag and exchange; the ones still pending are replaced as their
// features are built.
#include "ShopHandlers.h"

#include "CommonLayout.h"
#include "Packets/AllPackets.h"
#include "Shop/QuickPayment.h"
#include "Shop/WGameShop.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCBagItemsHandle,   SCBagItems)
PACKETS_PENDING_HANDLER(SCAddItemHandle,    SCAddItem)
PACKETS_PENDING_HANDLER(SCDelItemHandle,    SCDelItem)
PACKETS_PENDING_HANDLER(SCUpdateItemHandle, SCUpdateItem)

// The goods shop's catalogue; an answer without goods changes nothing.
int SCShopItemHandle::Execute(SCShopItem* packet, Player*) {
    WGameShop* shop = CommonLayout::singleton()->m_pGameShop;
    if (shop && packet && packet->count > 0 && packet->items) {
        shop->loadBuyItems(packet);
        shop->showBuyItems(0);
    }
    return 2;
}

// A paying player keeps the mark for the run; 0 or less changes nothing.
int SCMoneyBillHandle::Execute(SCMoneyBill* packet, Player*) {
    if (packet) QuickPayment::singleton()->setPayingUser(packet->value);
    return 2;
}

}  // namespace Packets
