/*
 * Times the wait for a network answer and shows a warning in a seat's chat bubble when it runs
 * out. Each MyNetTick call may arm the wait from an expired countdown, cancels it while the guide
 * window is visible, and otherwise compares two stored clock values. The running scene's tag, not
 * the game type, later decides which table supplies the face.
 */
#include "NetError.h"

#include "CommonLayout.h"
#include "LWindow.h"
#include "Table/SceneGame.h"
#include "Table/ScenePlay.h"
#include "SceneSinggleGame.h"
#include "SingglePlayerFace.h"
#include "Table100/ScenePlay2.h"
#include "TimeManager.h"
#include "TimerSprite.h"
#include "Table/WPlayerFace.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {
// Index 0 addresses the local player and 1 to 4 name the numbered players; clampSeat keeps every
// index inside the array.
const char* const kWarnings[5] = {
    "亲，您的网络不畅通，鹤翁正在帮您重连！", "1号玩家网络不畅通！", "2号玩家网络不畅通！",
    "3号玩家网络不畅通！", "4号玩家网络不畅通！",
};

int clampSeat(int seat) { return seat < 0 ? 0 : (seat > 4 ? 4 : seat); }

TimerSprite* countdownOf(int gameType) {
    if (gameType == 0) {
        ScenePlay* table = ScenePlay::singleton();
        return table ? table->getTimer() : nullptr;
    }
    if (gameType == 1 || gameType == 2) {
        ScenePlay2* table = ScenePlay2::singleton();
        return table ? table->getTimer() : nullptr;
    }
    return nullptr;
}
} // namespace

NetError* NetError::Singleton() {
    static NetError* watchdog = new NetError();
    return watchdog;
}

const char* NetError::warningText(int seat) { return kWarnings[clampSeat(seat)]; }

void NetError::setMyNetFlag(bool waiting) {
    m_bWaiting = waiting;
    int now = TimeManager::singleton()->RunTick();
    m_nLastCheck = now;
    m_nStart = now;
}

void NetError::SendMyHeartBeat() {
    // A countdown can stay below 1 for many frames, and rearming on each would keep moving the
    // start time.
    if (!m_bWaiting) setMyNetFlag(true);
}

void NetError::setTriggerTimer(int) { SendMyHeartBeat(); }

int NetError::MyNetTick(int gameType) {
    TimerSprite* countdown = countdownOf(gameType);
    if (countdown && countdown->isVisible() && countdown->getCurNum() < 1) SendMyHeartBeat();

    LWindow* guide = CommonLayout::singleton()->getGuideWindow();
    if (guide && guide->isVisible()) setMyNetFlag(false);

    if (!m_bWaiting) return 0;
    // The test uses the time stored by the previous call: started at 1000, a call at 4000 stores a
    // difference of 3000 and the next call warns.
    if (m_nLastCheck - m_nStart <= 2999) {
        m_nLastCheck = TimeManager::singleton()->RunTick();
        return 0;
    }
    setMyNetFlag(false);
    setNetErrorAciton(0);
    return 1;
}

void NetError::setNetErrorAciton(int seat) {
    seat = clampSeat(seat);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running && running->getTag() == SceneSinggleGame::kTag) {
        SceneSinggleGame* fight = SceneSinggleGame::singleton();
        SingglePlayerFace* face = fight ? fight->getPlayerFace(seat) : nullptr;
        if (face) face->showChat(kWarnings[seat]);
        return;
    }
    SceneGame* table = SceneGame::tableScene();
    WPlayerFace* face = table ? table->getPlayerFace(seat) : nullptr;
    if (face) face->showChat(kWarnings[seat]);
}
