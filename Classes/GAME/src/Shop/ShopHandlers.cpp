// Handlers of the shop, bag and exchange; the ones still pending are replaced as their
// features are built.
#include "ShopHandlers.h"

#include "CommonLayout.h"
#include "Packets/AllPackets.h"
#include "Shop/QuickPayment.h"
#include "Shop/WBag.h"
#include "Shop/WGameShop.h"

namespace Packets {

namespace {
WBag* bag() {
    CommonLayout* layout = CommonLayout::singleton();
    return layout ? layout->m_pBag : nullptr;
}
} // namespace

// The bag follows the server's four bag messages, visible or not.
int SCBagItemsHandle::Execute(SCBagItems* packet, Player*) {
    if (WBag* b = bag()) b->addItems(packet->items, packet->count);
    return 2;
}

int SCAddItemHandle::Execute(SCAddItem* packet, Player*) {
    if (WBag* b = bag()) b->addItem(packet->item);
    return 2;
}

int SCDelItemHandle::Execute(SCDelItem* packet, Player*) {
    if (WBag* b = bag()) b->delItem(packet->itemId);
    return 2;
}

int SCUpdateItemHandle::Execute(SCUpdateItem* packet, Player*) {
    if (WBag* b = bag()) b->updateItem(packet->item);
    return 2;
}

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
