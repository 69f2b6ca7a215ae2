#include "SceneSinggleGame.h"

#include "CreateHeld.h"
#include "FigureManager.h"
#include "SinggleBalance.h"

SceneSinggleGame* SceneSinggleGame::singleton() {
    static SceneSinggleGame* fight = nullptr;
    if (!fight) fight = createHeld<SceneSinggleGame>();
    if (fight && !fight->isInitialized()) fight->initialize();
    return fight;
}

SceneSinggleGame::SceneSinggleGame() { setTag(kTag); }

SceneSinggleGame::~SceneSinggleGame() { engine::safeRelease(m_pBalance); }

void SceneSinggleGame::initialize() {
    GameScene::initialize();
    if (!m_pBalance) m_pBalance = SinggleBalance::create();
}

void SceneSinggleGame::visit() { visitWithSprites(); }

void SceneSinggleGame::Destroy() {}

void SceneSinggleGame::startGame() {}

void SceneSinggleGame::showDeal(int) {}

void SceneSinggleGame::deleteFaceBlood(int seat, int damage) {
    for (SinggleFigure* figure : FigureManager::Singleton()->m_players)
        if (figure->m_playerData.ord == seat) figure->deleteLife(damage);
}

void SceneSinggleGame::deleteNNtype() {}

SingglePlayerFace* SceneSinggleGame::getPlayerFace(int) { return nullptr; }

void SceneSinggleGame::GameSceneDealWithSkill(int) {}

void SceneSinggleGame::EndWithSharkingNNu(int) {}

void SceneSinggleGame::ClearSkillState() {}

void SceneSinggleGame::setCountNN(bool) {}

void SceneSinggleGame::RunNAnimotionBegin() {}

void SceneSinggleGame::ShowPrize(const int32_t*) {}

void SceneSinggleGame::updateUnlockHeroAndSkill(int, bool, bool) {}
