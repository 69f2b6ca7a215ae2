#pragma once
// The campaign's fight scene (node tag 100). Only what the data hub and the handlers call is
// here so far; the table, its seat panels, deals and skills come with the fight itself.
#include <cstdint>

#include "GameScene.h"

class SingglePlayerFace;
class SinggleBalance;

class SceneSinggleGame : public GameScene {
public:
    static constexpr int kTag = 100;
    // Made on first use and kept for the run; initialize() runs whenever it is not initialised.
    static SceneSinggleGame* singleton();
    ~SceneSinggleGame() override;

    void initialize() override;
    void visit() override;

    // Seat panels and the table are cleared for the next gate.
    virtual void Destroy();
    // Prepares the table for a new gate.
    virtual void startGame();
    // Starts showing a deal the hub made (skill 0, or the skill whose answer carried it).
    virtual void showDeal(int skill);
    // Takes the damage off every combatant at that seat.
    virtual void deleteFaceBlood(int seat, int damage);
    // Clears the shown hand types.
    virtual void deleteNNtype();

    // The seat face by index (0 the player's own), or null.
    SingglePlayerFace* getPlayerFace(int index);
    // The fight's result window.
    SinggleBalance* getBalance() const { return m_pBalance; }

    void GameSceneDealWithSkill(int skillId);
    void EndWithSharkingNNu(int count);
    void ClearSkillState();
    void setCountNN(bool show);
    void RunNAnimotionBegin();
    void ShowPrize(const int32_t prizes[4]);
    void updateUnlockHeroAndSkill(int heroId, bool hero, bool skill);

private:
    template <class T>
    friend T* createHeld();
    SceneSinggleGame();

    SinggleBalance* m_pBalance = nullptr;
};
