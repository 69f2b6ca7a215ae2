#pragma once
// The five-seat table scene. Stand-in until the five-seat table is built: it is never made,
// so the accessor answers null.
#include "SceneGame.h"

class TimerSprite;

class ScenePlay : public SceneGame {
public:
    // Null until the table is built.
    static ScenePlay* create() { return nullptr; }
    static ScenePlay* singleton();
    // The table's countdown, or null.
    TimerSprite* getTimer() const { return nullptr; }
    // 0 while no round runs.
    int getTableState() const { return 0; }
};
