#pragma once
// The hundred-player table scene. Stand-in until that table is built: the accessor answers
// null.
#include "Table/SceneGame.h"

class TimerSprite;

class ScenePlay2 : public SceneGame {
public:
    static ScenePlay2* singleton();
    // The table's countdown, or null.
    TimerSprite* getTimer() const { return nullptr; }
    // 1 or 2.
    int getGameType() const { return 1; }
    // 1 while the banker's hand is shown opened (the bet areas show their win marks).
    int getBankerHandOpened() const { return 0; }
};
