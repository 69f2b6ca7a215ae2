// Handlers of the server messages that drive rewards and events.
#include "RewardHandlers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Reward/WDonateFlower.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WNiuqiBox.h"
#include "Reward/WTask.h"
#include "Reward/WTreasureBox.h"
#include "WRedPoint.h"
#include "engine/Log.h"

namespace Packets {

// ---- flowers -------------------------------------------------------------------------------

// A confirmed donation plays its award whether the donation window is shown or not.
int SCBuyFlowerHandle::Execute(SCBuyFlower* packet, Player*) {
    // The layout and its donation window are looked up when the message arrives; if either is
    // missing, the award is skipped and the message is still reported done.
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pDonateFlower)
        layout->m_pDonateFlower->showDonateAnimation(packet->name, packet->effect, packet->starPoints,
                                                     packet->charityPoints, packet->intimacy);
    return 2;
}

// ---- tasks ---------------------------------------------------------------------------------

namespace {

// Looked up anew for each message, so no pointer outlives the layout. Null means there is no
// layout or no task window, and each caller below checks for it.
WTask* taskWindow() {
    CommonLayout* layout = CommonLayout::singleton();
    return layout ? layout->m_pTask : nullptr;
}

// The hall's task badge; null before the hall is made (a list then waits in the window's
// pending count, which the hall shows when it is made).
WRedPoint* taskBadge() {
    SceneHall* hall = SceneHall::made();
    return hall ? hall->getTaskBadge() : nullptr;
}

// Copies a fixed-size packet field whole and closes it with a zero byte, so a field filled to its
// last byte still ends. With a 64-byte record and a 32-byte field the zero goes to index 32,
// behind the data; with two 32-byte arrays it goes to index 31 and replaces the last byte. A
// record shorter than the field does not compile.
template <size_t N, size_t M>
void copyText(char (&to)[N], const char (&from)[M]) {
    static_assert(N >= M, "the record holds the whole field");
    std::memcpy(to, from, M);
    to[M < N ? M : N - 1] = '\0';
}

} // namespace

// Puts the packet's records at the end of the window's list and then counts over the whole list,
// so records already there count too. A null tasks pointer adds nothing, but the badge and the
// list are still refreshed.
int SCTaskListHandle::Execute(SCTaskList* packet, Player*) {
    engine::log("===SCTaskListHandle count = %d", packet->count);
    WTask* window = taskWindow();
    if (!window) return 2;
    for (int i = 0; i < packet->count && packet->tasks; ++i) window->m_vTaskList.push_back(packet->tasks[i]);
    // Records with flag 0 or 2 count: the flags 0, 1, 2, 2 give 3.
    int open = 0;
    for (const TASKINFO& t : window->m_vTaskList)
        if (t.flag == 0 || t.flag == 2) ++open;
    if (WRedPoint* badge = taskBadge()) badge->show(open);
    else window->m_nPendingBadge = open;
    window->showList(nullptr);
    return 2;
}

// Updates the record with the packet's task id, or adds one when the id is new, then hands it to
// the window and recounts the badge.
int SCTaskInfoHandle::Execute(SCTaskInfo* packet, Player*) {
    engine::log("==SCTaskInfoHandle  flag = %d, data1 = %d, data2 = %d", packet->flag, packet->data1, packet->data2);
    WTask* window = taskWindow();
    if (!window) return 2;
    std::vector<TASKINFO>& list = window->m_vTaskList;
    TASKINFO* task = nullptr;
    for (TASKINFO& t : list)
        if (t.taskId == packet->taskId) {
            task = &t;
            break;
        }
    if (!task) {
        // A new record starts as zero bytes, so without details in the packet its texts are empty
        // and its numbers 0.
        TASKINFO fresh;
        std::memset(&fresh, 0, sizeof fresh);
        fresh.taskId = packet->taskId;
        list.push_back(fresh);
        // Taken after the push, because growing the vector can move its records and leave earlier
        // pointers dangling.
        task = &list.back();
    }
    // These two are taken from each message; the other fields change only when the packet carries
    // details, so a message without them keeps the known texts.
    task->flag = packet->flag;
    task->data1 = packet->data1;
    if (packet->details) {
        task->tab = packet->tab;
        copyText(task->name, packet->name);
        copyText(task->description, packet->description);
        copyText(task->reward, packet->reward);
        copyText(task->vipReward, packet->vipReward);
        task->icon = static_cast<uint16_t>(packet->icon & 0xFFFF);
        task->data2 = packet->data2;
        task->action = packet->action;
        // The link is copied only for action 4; with other actions the record keeps the link it
        // had.
        if (task->action == 4) copyText(task->link, packet->link);
    }
    window->createItem(*task, packet->taskId);
    if (WRedPoint* badge = taskBadge()) {
        // Counted afresh from the list: the badge is hidden first, then gets one addCount for each
        // record with flag 2.
        badge->hide();
        for (const TASKINFO& t : list)
            if (t.flag == 2) badge->addCount(1);
    }
    return 2;
}

int SCDelTaskHandle::Execute(SCDelTask* packet, Player*) {
    if (WTask* window = taskWindow()) window->delTaskByID(packet->taskId);
    return 2;
}

int SCTaskPrizeHandle::Execute(SCTaskPrize* packet, Player*) {
    engine::log("领取奖励====SCTaskPrizeHandle");
    WTask* window = taskWindow();
    if (!window) return 2;
    TASKREWARD reward;
    // Cut to the room in the reward arrays before the loop writes to them; further items of the
    // packet are left out.
    reward.count = packet->count > TASKREWARD::kMaxItems ? TASKREWARD::kMaxItems : packet->count;
    for (int k = 0; k < reward.count; ++k) {
        // strnlen stops at the field's end, so a name without a closing zero is not read past its
        // array.
        reward.names[k] = std::string(packet->names[k], strnlen(packet->names[k], sizeof packet->names[k]));
        reward.counts[k] = packet->counts[k];
    }
    window->showTaskReward(reward);
    return 2;
}

// ---- bull luck -----------------------------------------------------------------------------

namespace {

WNiuqiBox* niuqiBox() {
    CommonLayout* layout = CommonLayout::singleton();
    return layout ? layout->m_pNiuqiBox : nullptr;
}

} // namespace

// The stored points are capped at the box's maximum, while the bar gets the value as sent: if
// m_nMax were 100, a value of 120 would store 100 and pass 120 to the bar.
int SCNiuqiHandle::Execute(SCNiuqi* packet, Player*) {
    engine::log("SCNiuqiHandle-牛气-%d", packet->value);
    if (WNiuqiBox* box = niuqiBox()) {
        // The points follow the bar: a full bar offers no more bull luck.
        box->m_nPoints = std::min<int>(packet->value, box->m_nMax);
        box->changeNiuqiBar(packet->value, 0);
    }
    // Shown at exactly 99, and also when there is no box window.
    if (packet->value == 99)
        if (CommonLayout* layout = CommonLayout::singleton())
            layout->showMsgHint("亲！牌局胜利后，记得选择要牛气哦，当下面的牛气条满了，就有几率获得礼券！", 4, 3, false);
    NetManager::BlockProcess(1000);
    return 2;
}

int SCNiuqiPrizeHandle::Execute(SCNiuqiPrize* packet, Player*) {
    engine::log("SCNiuqiPrizeHandle-牛气奖励列表-");
    WNiuqiBox* box = niuqiBox();
    if (!box) return 2;
    // The table holds 8 rooms of 15 entries: a list outside it is dropped.
    if (packet->room >= WNiuqiBox::kRooms) {
        engine::log("SCNiuqiPrize: room %d has no list here; dropped", packet->room);
        return 2;
    }
    // Entries past the table's width are left out: with 15 places, a count of 20 stores 15, and
    // the list is then made with 15 as well.
    int n = std::min<int>(packet->count, WNiuqiBox::kEntries);
    for (int i = 0; i < n; ++i) {
        NIUQIREWARD r;
        r.room = packet->room;
        r.index = static_cast<uint8_t>(i);
        r.name = std::string(packet->names[i], strnlen(packet->names[i], sizeof packet->names[i]));
        r.count = packet->amounts[i];
        r.kind = niuqiKindOf(r.name);
        box->setReward(r);
    }
    // Called after the loop, because it gets only the room and the count; the entries have to be
    // in the box by then.
    box->CreateRewardList(packet->room, n);
    return 2;
}

int SCNiuqiPrizeIDHandle::Execute(SCNiuqiPrizeID* packet, Player*) {
    engine::log("SCNiuqiPrizeIDHandle-牛气-%d", packet->index);
    if (WNiuqiBox* box = niuqiBox()) {
        // The points and the bar go back to 0 before the result is shown, so the next round starts
        // empty.
        box->m_nPoints = 0;
        box->changeNiuqiBar(0, 0);
        box->showOpenBoxResult(packet->index);
    }
    NetManager::BlockProcess(0);
    return 2;
}

// The treasure box's state; each step only where its window exists.
int SCBBoxHandle::Execute(SCBBox* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    WTreasureBox* box = layout ? layout->m_pTreasureBox : nullptr;
    // Only state 1 brings a prize index. In other states the log shows the one the window already
    // holds, or -1 without a window.
    int prize = packet->state == 1 ? packet->prize : (box ? box->m_nPrizeIndex : -1);
    engine::log("wintag  = %d all =  %d  curr = %d   flag = %d", prize, packet->needed, packet->played, packet->state);
    // The state is stored before updataHintPoint runs; the played and needed counts still hold
    // their previous values at that point. All of them are set before delayOperate.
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
