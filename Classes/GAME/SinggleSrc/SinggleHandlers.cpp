/*
 * Applies server messages to the campaign hub, the fight's hero and the hall or fight scene.
 * Values are stored before the scene that shows them is asked to draw. Scene singletons can be
 * null, so each use is guarded and the data are kept even when nobody shows them. The handlers end
 * through done, except the monster message, which sets its own long hold and must do so before the
 * opening starts.
 */
#include "SinggleHandlers.h"

#include <algorithm>
#include <cstring>

#include "CommonLayout.h"
#include "FigureManager.h"
#include "NetError.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "SceneManager.h"
#include "SceneSinggleGame.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "SingglePlayerFace.h"
#include "TimeManager.h"
#include "WMsgBox.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// The hold on later blocking messages, the watchdog cleared, the message done.
int done(int holdMs) {
    NetManager::BlockProcess(holdMs);
    NetError::Singleton()->setMyNetFlag(false);
    return 2;
}

void showNotice(const char* text) {
    // Without a message box the notice is dropped.
    if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->showMsg(text, true, false);
}

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }

}  // namespace

int SCScreenInfoHandle::Execute(SCScreenInfo* packet, Player*) {
    hub()->initHallData(packet);
    return done(0);
}

int SCMonsterInfoHandle::Execute(SCMonsterInfo* packet, Player*) {
    engine::log("SCMonsterInfoHandle");
    SinggleDataControl* data = hub();
    data->m_currScreenId = packet->gate;
    data->m_revivePrice = packet->revivePrice;
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    if (fight) fight->setCountNN(false);
    data->initGameData(packet);
    // Copied byte for byte, so the layout of winConst must match the order of the packet's
    // conditions.
    std::memcpy(&data->winConst, packet->winConditions, sizeof data->winConst);
    // Held until the fight's opening releases it.
    NetManager::BlockProcess(5000000);
    // Started after the hold is set, so that a release made by the opening is not overwritten by
    // it.
    if (fight) fight->RunNAnimotionBegin();
    NetError::Singleton()->setMyNetFlag(false);
    return 2;
}

int SCCardDataHandle::Execute(SCCardData* packet, Player*) {
    engine::log("SCCardDataHandle");
    hub()->sendCardData(packet, 0);
    return done(0);
}

int SCBalanceHandle::Execute(SCBalance* packet, Player*) {
    engine::log("SCBalanceHandle===");
    hub()->balanceData(packet);
    // Results 0 and 255 are not wins and hold nothing back; a win holds later blocking messages
    // for 5000 ms.
    const bool won = packet->result >= 1 && packet->result <= 254;
    return done(won ? 5000 : 0);
}

int SCSkillUsedHandle::Execute(SCSkillUsed* packet, Player*) {
    hub()->DataControlDealWitchSkill(packet);
    return done(0);
}

int SCVitHandle::Execute(SCVit* packet, Player*) {
    engine::log("SCVitHandle== %d", packet->value);
    SinggleDataControl* data = hub();
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    // The low seven bits are the stamina and the top bit marks a gain: 0x83 means stamina 3 with a
    // notice, no animation and no change to the period.
    const int stamina = packet->value & 0x7F;
    bool animate = false;
    if (packet->value & 0x80) {
        showNotice("恭喜获得体力!");
    } else if (stamina < data->m_vit && SceneManager::scene() == hall) {
        engine::log("减体力值");
        animate = true;
        // The stamina just left its maximum: a new period starts.
        if (stamina == 4 && hall) hall->m_vitStartTick = TimeManager::singleton()->RunTime();
    } else if (stamina <= 4 && hall) {
        // Reached when the stamina did not fall, or fell while the hall was not the running scene.
        hall->m_vitStartTick = TimeManager::singleton()->RunTime();
    }
    data->m_vit = stamina;
    if (hall) hall->showVit(animate);
    return done(1000);
}

int SCGetPeopleHandle::Execute(SCGetPeople* packet, Player*) {
    engine::log("SCGetPeopleHandle==");
    SinggleDataControl* data = hub();
    const uint8_t id = packet->hero & 0x7F;
    // Taken before the id is added below, since it decides between a star rise and a new hero.
    const bool owned = std::find(data->m_ownedHeroes.begin(), data->m_ownedHeroes.end(), id) != data->m_ownedHeroes.end();

    ::FigureData* record = nullptr;
    for (::FigureData& hero : data->m_heroList)
        if (hero.id == id) {
            record = &hero;
            break;
        }
    if (record) {
        record->stars = packet->stars;
        record->life = packet->life;
        record->price = packet->price;
        // The top bit travels with the id: 0x85 is hero 5 with flag 0x80.
        record->flag = packet->hero & 0x80;
    }

    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    if (owned) {
        // An owned hero has gained stars: below the maximum a notice is enough, at the maximum the
        // hall updates the unlock.
        const ::FigureData hero = data->getFigureData(id);
        if (hero.stars < hero.maxStars) showNotice("恭喜!人物升星成功！");
        else if (hall) hall->updateUnlockHeroAndSkill(id, false, false);
    } else {
        data->m_ownedHeroes.push_back(id);
        GameScene* running = SceneManager::scene();
        // running is tested for null first, since a null scene would equal a null hall or fight
        // and the call would go through a null pointer.
        if (running && running == hall) hall->updateUnlockHeroAndSkill(id, true, true);
        else if (SceneSinggleGame* fight = SceneSinggleGame::singleton(); running && running == fight)
            fight->updateUnlockHeroAndSkill(id, true, false);
    }
    if (hall) {
        hall->UpdateSelectHeroInfo();
        hall->showMyInfo();
    }
    return done(0);
}

int SCGoBuyHandle::Execute(SCGoBuy* packet, Player*) {
    engine::log("SCGoBuyHandle==");
    const uint8_t code = packet->value;
    // 255 also has the top bit set, so it must be tested before the 0x80 case. Codes 1 to 127
    // report a failed hero purchase and 0 a failed stamina purchase.
    if (code == 255) showNotice("复活失败!");
    else if (code & 0x80) showNotice("体力已满，请稍候购买！");
    else if (code != 0) showNotice("购买人物失败");
    else showNotice("购买体力失败!");
    return done(0);
}

int SCPayLifeHandle::Execute(SCPayLife* packet, Player*) {
    engine::log("SCPayLifeHandle==% d", packet->life);
    hub()->m_revivePrice = packet->nextPrice;
    if (SinggleFigure* hero = FigureManager::Singleton()->getPlayerByOrd(0)) {
        // Stored before the face is called, because the face copies the record and grows its bar
        // to this life.
        hero->m_playerData.life = packet->life;
        // A paid revive deals the hero in again in this fight.
        if (packet->life > 0) hero->m_dead = false;
        SceneSinggleGame* fight = SceneSinggleGame::singleton();
        if (SingglePlayerFace* face = fight ? fight->getPlayerFace(0) : nullptr) face->runActionLifeAdd(hero->m_playerData);
    }
    return done(100);
}

int SCGoPrizeHandle::Execute(SCGoPrize* packet, Player*) {
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->ShowPrize(packet->counts);
    return done(100);
}

}  // namespace Packets
