// Stand-ins for the handlers of rewards and events (replaced when the feature is built).
#include "RewardHandlers.h"

#include "CommonLayout.h"
#include "Packets/AllPackets.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WTreasureBox.h"
#include "engine/Log.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCTaskListHandle,     SCTaskList)
PACKETS_PENDING_HANDLER(SCTaskInfoHandle,     SCTaskInfo)
PACKETS_PENDING_HANDLER(SCDelTaskHandle,      SCDelTask)
PACKETS_PENDING_HANDLER(SCBuyFlowerHandle,    SCBuyFlower)
PACKETS_PENDING_HANDLER(SCTaskPrizeHandle,    SCTaskPrize)
PACKETS_PENDING_HANDLER(SCNiuqiHandle,        SCNiuqi)
PACKETS_PENDING_HANDLER(SCNiuqiPrizeHandle,   SCNiuqiPrize)
PACKETS_PENDING_HANDLER(SCNiuqiPrizeIDHandle, SCNiuqiPrizeID)

// The treasure box's state; each step only where its window exists.
int SCBBoxHandle::Execute(SCBBox* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    WTreasureBox* box = layout ? layout->m_pTreasureBox : nullptr;
    int prize = packet->state == 1 ? packet->prize : (box ? box->m_nPrizeIndex : -1);
    engine::log("wintag  = %d all =  %d  curr = %d   flag = %d", prize, packet->needed, packet->played, packet->state);
    if (box) box->m_nBoxState = packet->state;
    if (layout && layout->m_pGiftBagCentre) layout->m_pGiftBagCentre->updataHintPoint();
    if (box) {
        box->m_nPlayed = packet->played;
        box->m_nNeeded = packet->needed;
        if (packet->state == 1) box->m_nPrizeIndex = packet->prize;
        box->delayOperate();
    }
    return 2;
}

}  // namespace Packets
