#pragma once
// The base of the table scenes. Stand-in until the table is built: there is no table scene yet,
// so both accessors answer null.
#include "GameScene.h"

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
};
