#include "SceneHall.h"

#include "CreateHeld.h"
#include "LWindow.h"
#include "UIConfig.h"
#include "WRoomList.h"
#include "engine/Audio.h"
#include "engine/Log.h"

SceneHall* SceneHall::create() { return createHeld<SceneHall>(); }

SceneHall* SceneHall::singleton() {
    static SceneHall* hall = nullptr;
    if (!hall) hall = create();
    if (hall && !hall->isInitialized()) hall->initialize();
    return hall;
}

SceneHall::SceneHall() {
    m_sSectionName = "hall";
    m_nStatPageId = 1;
}

SceneHall::~SceneHall() {
    if (m_pRoomList) m_pRoomList->release();
    if (m_pBack) m_pBack->release();
}

void SceneHall::visit() { visitWithSprites(); }

void SceneHall::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

void SceneHall::resumeSound() {
    GameScene::resumeSound();
    if (UIConfig::singeton()->playBgm) {
        engine::Audio::getInstance()->resumeMusic();
        engine::Audio::getInstance()->resumeAllEffects();
    }
}

void SceneHall::setBindAuthCode(LControl*) { engine::log("SceneHall::setBindAuthCode: code put in"); }

void SceneHall::onReLoginClick(LControl*, const engine::Vec2&) { engine::log("SceneHall::onReLoginClick"); }

WRoomList* SceneHall::getRoomList() {
    if (!m_pRoomList) m_pRoomList = WRoomList::create();
    return m_pRoomList;
}

int SceneHall::roomCount() {
    WRoomList* list = getRoomList();
    return list ? static_cast<int>(list->m_vRooms.size()) : 0;
}

LWindow* SceneHall::getBack() {
    if (!m_pBack) {
        m_pBack = LWindow::create();
        if (m_pBack) m_pBack->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "hall"), "back");
    }
    return m_pBack;
}
