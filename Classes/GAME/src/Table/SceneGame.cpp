/*
 * Keeps one scene per game type and supplies the default behaviour of the table hooks. A call to
 * singleton() reads the current type from the hall's room list, lets ChangeGameType() find or make
 * that type's scene, and returns m_instance. tableScene() adds the check that allows the cast to
 * SceneGame. The hooks work on the faces and buttons a derived table has filled in, and skip those
 * that are null.
 */
#include "SceneGame.h"

#include "GamePlayer.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LSpriteEngine.h"
#include "LWindow.h"
#include "Packets/RoomPackets.h"
#include "PlayerManager.h"
#include "ScenePlay.h"
#include "SceneSinggleGame.h"
#include "Table100/ScenePlay2.h"
#include "TableNet.h"
#include "UIConfig.h"
#include "WPlayerFace.h"
#include "engine/Audio.h"
#include "engine/Log.h"

GameScene* SceneGame::m_vecGameScene[kTypeCount] = {};
GameScene* SceneGame::m_instance = nullptr;

namespace {
// The scene of a table type, made now; null when the type has none yet.
GameScene* createScene(int type) {
    switch (type) {
    case 0: return ScenePlay::create();
    case 1:
    // Types 1 and 2 share a class but not an object: each gets its own slot in m_vecGameScene.
    case 2: return ScenePlay2::create();
    // The campaign has one fight scene for the run: its own singleton, never a second one.
    case 3: return SceneSinggleGame::singleton();
    default: return nullptr;
    }
}
} // namespace

int SceneGame::currentGameType() {
    SceneHall* hall = SceneHall::singleton();
    WRoomList* list = hall ? hall->getRoomList() : nullptr;
    // Without a hall or a room list the type counts as 0, the table of ScenePlay.
    return list ? list->m_btSection : 0;
}

void SceneGame::ChangeGameType() {
    int type = currentGameType();
    if (type < 0 || type > 3) {
        engine::log("there any scene for this gametype!");
        return;
    }
    // A scene made earlier is only selected again, without a second initialize().
    if (GameScene* scene = m_vecGameScene[type]) {
        m_instance = scene;
        return;
    }
    GameScene* scene = createScene(type);
    if (!scene) {
        engine::log("there any scene for this gametype!");
        return;
    }
    // Entered in the table before initialize(), so that code run by initialize() which asks for
    // the current scene gets this one. Registering it afterwards would let such a call make a
    // second scene.
    m_vecGameScene[type] = scene;
    m_instance = scene;
    // The campaign's scene is a singleton that may have been initialized elsewhere already.
    if (!scene->isInitialized()) scene->initialize();
    if (type <= 2) static_cast<SceneGame*>(scene)->m_gameType = static_cast<uint8_t>(type);
}

GameScene* SceneGame::singleton() {
    if (!m_instance) engine::log("11111 creat");
    // The type is checked at each call, so a change of section in the room list takes effect at
    // the next use.
    ChangeGameType();
    return m_instance;
}

SceneGame* SceneGame::tableScene() {
    GameScene* scene = singleton();
    if (!scene) return nullptr;
    int type = currentGameType();
    // When the scene of the current type could not be made, m_instance still points to the
    // previous type's scene; the comparison with the slot rejects it.
    if (type < 0 || type > 2 || scene != m_vecGameScene[type]) return nullptr;
    return static_cast<SceneGame*>(scene);
}

void SceneGame::killAllSprites() {
    // The sprites go first; after that the lists are only emptied, without using their entries.
    LSpriteEngine::singleton()->deadAll();
    for (Player* p : PlayerManager::Singleton()->getPlayers()) {
        if (!p) continue;
        p->m_vHandSprites.clear();
        p->m_vPlayedSprites.clear();
    }
}

SceneGame::SceneGame() = default;

SceneGame::~SceneGame() {
    if (m_curPlayer) m_curPlayer->release();
}

void SceneGame::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

void SceneGame::resumeSound() {
    GameScene::resumeSound();
    if (!UIConfig::singeton()->playBgm) return;
    engine::Audio::getInstance()->resumeMusic();
    engine::Audio::getInstance()->resumeAllEffects();
}

WPlayerFace* SceneGame::getPlayerFace(int index) {
    // The seat hooks below rely on this check: a seat outside 0..4 gives null and they do nothing.
    if (index < 0 || index >= kSeatCount) return nullptr;
    return m_playerFace[index];
}

void SceneGame::setCurPlayer(GamePlayer* player) {
    if (player == m_curPlayer) return;
    // The new player is retained before the old one is released, so the new one cannot be freed in
    // between. Setting the same player again returns earlier and leaves the count unchanged.
    if (player) player->retain();
    if (m_curPlayer) m_curPlayer->release();
    m_curPlayer = player;
}

void SceneGame::playReConnectCurPlayTurnOutCard(uint8_t card) {
    if (m_curPlayer) m_curPlayer->turnOutCard(card);
}

void SceneGame::showPlayerFace(int seat, bool show) {
    if (WPlayerFace* face = getPlayerFace(seat)) face->setVisible(show);
}

void SceneGame::showReadyBtn(bool show) {
    if (m_btnReady) m_btnReady->setVisible(show);
}

void SceneGame::onBtnReady(LControl*, const engine::Vec2&) {
    Packets::CSPlayerStart start;
    TableNet::send(&start);
    if (m_btnReady) m_btnReady->setVisible(false);
}

void SceneGame::setSeatPlayer(int seat, GamePlayer* player) {
    if (WPlayerFace* face = getPlayerFace(seat)) face->setPlayer(player);
}

void SceneGame::setSeatMatchOrd(int seat, int rank) {
    if (WPlayerFace* face = getPlayerFace(seat)) face->setMatchOrd(rank);
}

// This and the other logging hooks are fallbacks: the message shows that the running table has no
// version of its own.
void SceneGame::showTableInfo() { engine::log("warning !!!!! :: scene game show tableinfo ---- 自己没实现？？"); }

void SceneGame::showMatchInfo() { engine::log("warning !!!!! :: scene game showMatchInfo ---- 自己没实现？？"); }

void SceneGame::showMatchTableInfo() { engine::log("warning !!!!! :: scene game showMatchInfo ---- 自己没实现？？"); }

void SceneGame::autoOutCardState(uint8_t) { engine::log("warning !!!!! :: autoOutCardState ---- 自己没实现？？"); }

void SceneGame::setbtnEmotionEnable(bool enable) {
    if (m_btnEmotion) m_btnEmotion->setEnabled(enable);
}

void SceneGame::curPlayerTurnOff() {
    if (m_curPlayer) m_curPlayer->turnOff();
}
