#include "SceneSinggleHall.h"

#include "CreateHeld.h"

SceneSinggleHall* SceneSinggleHall::singleton() {
    static SceneSinggleHall* hall = nullptr;
    if (!hall) hall = createHeld<SceneSinggleHall>();
    if (hall && !hall->isInitialized()) hall->initialize();
    return hall;
}

void SceneSinggleHall::visit() { visitWithSprites(); }

void SceneSinggleHall::showVit(bool) {}

void SceneSinggleHall::updateGate(std::vector<GateData>) {}

void SceneSinggleHall::StopAllSpriteAction() {}

void SceneSinggleHall::updateUnlockHeroAndSkill(int, bool, bool) {}

void SceneSinggleHall::UpdateSelectHeroInfo() {}

void SceneSinggleHall::showMyInfo() {}
