#pragma once
// The base of the table scenes. Stand-in until the table is built: there is no table scene yet,
// so both accessors answer null; the hooks the players call do nothing.
#include <cstdint>

#include "GameScene.h"
#include "engine/Types.h"

class GamePlayer;
class LControl;
class WPlayerFace;

class SceneGame : public GameScene {
public:
    // The scene of the current game type (the campaign's fight included), or null.
    static GameScene* singleton();
    // The same scene when it is a table (types 0 to 2), for the table hooks; else null.
    static SceneGame* tableScene();
    ~SceneGame() override = default;
    // The seat face by index relative to the local player (0 the own seat), or null.
    WPlayerFace* getPlayerFace(int index);

    virtual void playReConnectCurPlayTurnOutCard(uint8_t) {}
    virtual void showPlayerFace(int, bool) {}
    virtual void showReadyBtn(bool) {}
    virtual void onBtnReady(LControl*, const engine::Vec2&) {}
    virtual void setSeatPlayer(int, GamePlayer*) {}
    virtual void setSeatMatchOrd(int, int) {}
    virtual void showTableInfo() {}
    // The table's emotion button.
    virtual void setbtnEmotionEnable(bool) {}

    // The 0-based number of the table the local player sits at.
    int16_t m_nTableNum = 0;
};
