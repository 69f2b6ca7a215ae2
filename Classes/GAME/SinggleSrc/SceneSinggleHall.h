#pragma once
// The campaign hall. So far only what the data hub and the handlers call; gates, hero choice
// and the stamina bar come with the hall itself.
#include <cstdint>
#include <vector>

#include "GameScene.h"
#include "SinggleRecords.h"

class SceneSinggleHall : public GameScene {
public:
    // Made on first use and kept for the run; initialize() runs whenever it is not initialised.
    static SceneSinggleHall* singleton();

    void visit() override;

    // Redraws the stamina icons; decreased plays the loss.
    void showVit(bool decreased);
    void updateGate(std::vector<GateData> gates);
    void StopAllSpriteAction();
    void updateUnlockHeroAndSkill(int heroId, bool hero, bool skill);
    void UpdateSelectHeroInfo();
    void showMyInfo();

    // When the running stamina period began, on TimeManager::RunTime (it wraps; the countdown
    // subtracts unsigned).
    uint32_t m_vitStartTick = 0;

private:
    template <class T>
    friend T* createHeld();
    SceneSinggleHall() = default;
};
