// Handlers of the side games' server messages. A window not opened yet (null until its first
// opening) cannot take its message: it is logged and dropped, holding nothing.
#include "SideGameHandlers.h"

#include <cstdio>

#include "CommonLayout.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "WBlackJack.h"
#include "WTiger.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// The id serves only the log line. Callers must test the result, which is null before the common
// layout or the window exists.
WTiger* tiger(int id) {
    WTiger* w = CommonLayout::singleton() ? CommonLayout::singleton()->m_pTiger : nullptr;
    if (!w) engine::log("side game message %d dropped: the slot machine was never opened", id);
    return w;
}

// Blackjack's messages are blocking: a dropped one ends its own hold at once.
WBlackJack* blackJack(int id) {
    WBlackJack* w = CommonLayout::singleton() ? CommonLayout::singleton()->m_pBlackJack : nullptr;
    if (!w) {
        engine::log("side game message %d dropped: blackjack was never opened", id);
        // With no window there is no card animation to release the hold later.
        NetManager::BlockProcess(0);
    }
    return w;
}

}  // namespace

int SCTigerInitCallHandle::Execute(SCTigerInitCall* packet, Player*) {
    if (WTiger* w = tiger(320)) w->initTiger(packet);
    return 2;
}

int SCTigerCallHandle::Execute(SCTigerCall* packet, Player*) {
    WTiger* w = tiger(318);
    if (!w) return 2;
    // The pool is refreshed whatever the result; only result 0 starts the reels.
    w->updateLotteryPoolGold(packet->poolGold);
    if (packet->result == 0) w->startLu(packet->handType, packet->goldWon, packet->poolWon);
    return 2;
}

int SCBlackJackFirstCardHandle::Execute(SCBlackJackFirstCard* packet, Player*) {
    WBlackJack* w = blackJack(324);
    if (!w) return 2;
    char text[200];
    // Code 0 deals the opening cards. Codes 1 to 4 are refusals: each shows its reason through
    // refuseStart(), which clears the bet and frees the chips.
    switch (packet->code) {
    case 0:
        w->initFirstCard(packet);
        break;
    case 1:
        w->refuseStart("对不起，黑杰克未在开放时间，给你带来不便敬请谅解！");
        break;
    case 2:
        // This limit is the window's own, read from its layout, while the one in case 4 comes with
        // the message.
        std::snprintf(text, sizeof text, "对不起，黑杰克金币押注最高额度为%d，请重新押注！", w->getMaxBet());
        w->refuseStart(text);
        break;
    case 3:
        w->refuseStart("执行本操作后将导致金币不足以进行游戏，无法操作！");
        break;
    case 4:
        std::snprintf(text, sizeof text, "本次游戏押注后你账户剩余金币少于%d，不能开始游戏！", packet->limit);
        w->refuseStart(text);
        break;
    default:
        engine::log("SCBlackJackFirstCard: unknown code %d", packet->code);
        break;
    }
    // Holds later messages while the four opening cards fly; dealCardCallBack() releases 324
    // early, when the last one lands.
    NetManager::BlockProcess(10000);
    return 2;
}

int SCBlackJackNaPaiHandle::Execute(SCBlackJackNaPai* packet, Player*) {
    WBlackJack* w = blackJack(326);
    if (!w) return 2;
    // The hold starts before the card does, and dealCardCallBack() ends it once the player's card
    // lies on the table.
    NetManager::BlockProcess(10000);
    w->myselfNaPai(packet->card, packet->points, packet->flag);
    return 2;
}

int SCBlackJackJQNaPaiHandle::Execute(SCBlackJackJQNaPai* packet, Player*) {
    WBlackJack* w = blackJack(328);
    if (!w) return 2;
    // The window releases no hold for 328, so this one runs its full length and spaces the
    // dealer's cards; a single flight takes 0.65 seconds.
    NetManager::BlockProcess(1500);
    w->JQNaPai(packet->card, packet->points, packet->flag);
    return 2;
}

int SCBlackJackGameOverHandle::Execute(SCBlackJackGameOver* packet, Player*) {
    // No hold is set: the window times the result display itself in visit().
    if (WBlackJack* w = blackJack(329)) w->gameover(packet);
    return 2;
}

}  // namespace Packets
