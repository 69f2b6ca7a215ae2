// The hall's side of room entry: the refusals explained and the other-room answer.
#include "SceneHall.h"

#include <cstdio>

#include "CommonLayout.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "PriceText.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "WMsgBox.h"
#include "WRoomList.h"

namespace {
constexpr int kPayPointRoom = 3;
constexpr int kPayPointAnyRoom = 6;
} // namespace

// Does nothing unless the shared layout, its message box and the room list all exist. The callback
// handed to showMsg decides what an answer leads to: doChooseAutoEnterRoom for 2 and 50, a payment
// handler of CommonLayout for 3 and 100.
void SceneHall::showScEnterRoomInfo(uint8_t result) {
    CommonLayout* l = CommonLayout::singleton();
    WMsgBox* box = l ? l->m_pMsgBox : nullptr;
    WRoomList* list = getRoomList();
    if (!l || !box || !list) return;
    const std::string& gold = l->goldName;
    char text[512];
    switch (result) {
    case 2:
        box->showMsg("本房间游戏人数已满，建议您去其他房间游戏", true, true, this, &SceneHall::doChooseAutoEnterRoom);
        return;
    case 3: {
        // The result names no room, so the list's m_nRoomId stands for the refused one. It picks
        // the quick-pay goods and the minimum gold named in the text.
        int need = list->m_nRoomId;
        int m = list->getRoomMingold(need);
        if (QuickPayment::singleton()->selQuickPayGoods(kPayPointRoom, nullptr, need, nullptr, false)) {
            // The call form asks before any purchase.
            l->QuickPay(kPayPointRoom, need, true);
            return;
        }
        std::snprintf(text, sizeof text, "进入本房间需要%d%s,您%s不足，不能进入房间，请充值。", m, gold.c_str(), gold.c_str());
        box->showMsg(text, true, true, l, &CommonLayout::doChoosePay);
        return;
    }
    case 50:
        std::snprintf(text, sizeof text, "您%s已超出本房间上限，建议您去其他房间游戏", gold.c_str());
        box->showMsg(text, true, true, this, &SceneHall::doChooseAutoEnterRoom);
        return;
    case 100: {
        PAYSHOPITEM goods;
        bool confirm = true;
        // Unlike in case 3, goods is passed in because the text quotes its price and name; it is
        // read only when the call reports a match.
        if (QuickPayment::singleton()->selQuickPayGoods(kPayPointAnyRoom, &confirm, 0, &goods, false)) {
            // Never a purchase nobody tapped: the offer is always asked.
            std::snprintf(text, sizeof text,
                          "您当前的金币不足以进入任何一个房间。\n现在充<C=$0000FF>%s元</>马上获得<C=$0000FF>%s</>，然后再进去杀他们个片甲不留吧。",
                          yuanText(goods.price).c_str(), goods.name.c_str());
            box->showMsg(text, true, true, l, &CommonLayout::doChooseQuickPay);
            return;
        }
        box->showMsg("您当前的金币不足以进入任何一个房间，请充值。", true, true, l, &CommonLayout::doChoosePay);
        return;
    }
    default:
        return;
    }
}

void SceneHall::doChooseAutoEnterRoom(LControl* sender) {
    auto* box = dynamic_cast<WMsgBox*>(sender);
    // A sender that is no message box, or a modal result other than 1, sends nothing.
    if (!box || box->getModalResult() != 1) return;
    Packets::CSDoFastPlay m;
    WRoomList* list = getRoomList();
    // The section shown in the list goes along, so the request stays within it; without a list it
    // is 0.
    m.gameKind = list ? list->m_btSection : 0;
    NetManager::SendPacket(&m);
}
