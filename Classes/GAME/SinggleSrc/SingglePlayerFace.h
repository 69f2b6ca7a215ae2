#pragma once
// A seat face of the campaign's fight scene. Only what others call so far.
#include "SinggleRecords.h"

class SingglePlayerFace {
public:
    virtual ~SingglePlayerFace() = default;
    // Shows the text in the face's chat bubble (nothing without one).
    void showChat(const char* text);
    // Plays the life restore up to the combatant's life.
    void runActionLifeAdd(PlayerData data);
};
