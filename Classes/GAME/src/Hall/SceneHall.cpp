#include "SceneHall.h"

#include "CreateHeld.h"
#include "UIConfig.h"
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
