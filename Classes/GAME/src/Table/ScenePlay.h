#pragma once
// The five-seat table scene. Stand-in until the five-seat table is built: the accessor
// answers null.
#include "SceneGame.h"

class TimerSprite;

class ScenePlay : public SceneGame {
public:
    static ScenePlay* singleton();
    // The table's countdown, or null.
    TimerSprite* getTimer() const { return nullptr; }
};
