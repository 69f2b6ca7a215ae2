// Handlers of the login messages: each hands its message to the login window.
#include "LoginHandlers.h"

#include "CommonLayout.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Reward/WActivity.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "Reward/WLoginGift.h"
#include "Shop/WShop.h"

namespace Packets {

namespace {
// Asking for the window makes and initialises the login scene when there is none, because
// singleton() builds it on demand. The result can still be null, so the callers test it before
// use.
WLogin* loginWindow() {
    SceneLogin* scene = SceneLogin::singleton();
    return scene ? scene->getLogin() : nullptr;
}
}  // namespace

int SCConnectHandler::Execute(SCConnect* packet, Player*) {
    if (WLogin* w = loginWindow()) w->SCConnect(packet->host, packet->port, packet->value);
    return 2;
}

int SCLoginHandle::Execute(SCLogin* packet, Player*) {
    if (WLogin* w = loginWindow()) w->processLoginResult(packet->result, &packet->user);
    return 2;
}

int SCRedirectHandle::Execute(SCRedirect* packet, Player*) {
    // Comes before the window test, so the unblocking happens even when there is no login window
    // to take the redirect.
    NetManager::UnblockProcess(214);
    if (WLogin* w = loginWindow())
        w->redirect(packet->host, packet->port, packet->value1, packet->value2, packet->value3);
    return 2;
}

int SCChrDBIDHandle::Execute(SCChrDBID* packet, Player*) {
    int id = static_cast<int>(packet->characterId);
    // The player object may be null at this point; the manager is given the id either way.
    if (Player* me = PlayerManager::Myself()) me->setChrId(id);
    PlayerManager::Singleton()->setChrId(id);
    CommonLayout* layout = CommonLayout::singleton();
    if (layout) {
        if (WLoginGift* gift = layout->m_pLoginGift) {
            // Cleared before the request goes out, so the old mark does not stand while the reply
            // is awaited.
            gift->m_bPickedToday = false;
            gift->httpRequest(0, 0, 0);
        }
        if (WGiftBagCentre* centre = layout->m_pGiftBagCentre) centre->RequestHintPoint();
        layout->showGuidlines(0);
        if (WActivity* activity = layout->m_pActivity) activity->httpRequest(3, 0);
        if (WShop* shop = layout->getShop()) shop->httpRequestForBuyState(1, "zfb");
        if (layout->hasLeaderboard) {
            if (WLeaderboard* board = layout->m_pLeaderboard) {
                // The old rows and the reply mark are reset ahead of queryLeaderboard(); resetting
                // afterwards could wipe what the new query brings.
                board->clearData();
                board->replyArrived = false;
            }
            layout->queryLeaderboard();
        }
    }
    if (WLogin* w = loginWindow()) w->sendPushBind();
    return 2;
}

}  // namespace Packets
