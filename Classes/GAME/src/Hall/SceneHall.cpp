#include "SceneHall.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LWindow.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "UIConfig.h"
#include "WMsgBox.h"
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

void SceneHall::onReLoginClick(LControl*, const engine::Vec2&) {
    engine::log("SceneHall::onReLoginClick");
    backFromSmallGames();
}

void SceneHall::onbtnEntertainmentClick(LControl*, const engine::Vec2&) { CommonLayout::singleton()->showEntertainment(); }

bool SceneHall::backFromSmallGames() {
    CommonLayout* common = CommonLayout::singleton();
    WEntertainment* menu = common ? common->m_pEntertainment : nullptr;
    if (!menu || !menu->isVisible()) return false;
    LWindow* game = nullptr;
    bool running = false;
    if (common->m_pTiger && common->m_pTiger->isVisible()) {
        game = common->m_pTiger;
        running = common->m_pTiger->isSpinning();
    } else if (common->m_pBlackJack && common->m_pBlackJack->isVisible()) {
        game = common->m_pBlackJack;
        running = common->m_pBlackJack->isBusy();
    }
    if (!game) {
        menu->setVisible(false);
    } else if (running) {
        if (common->m_pMsgBox) common->m_pMsgBox->showMsg("游戏进行中", true, false);
    } else {
        game->setVisible(false);
        menu->getBack()->setVisible(true);
    }
    return true;
}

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
