#pragma once
// The treasure-box window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WTreasureBox : public LWindow {
public:
    static WTreasureBox* create() { return createHeld<WTreasureBox>(); }
};
