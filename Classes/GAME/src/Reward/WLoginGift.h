#pragma once
// The daily sign-in gift window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WLoginGift : public LWindow {
public:
    static WLoginGift* create() { return createHeld<WLoginGift>(); }
    // Asks the month's sign-in state (the reward feature sends it).
    void httpRequest(int operation, int day, int flag) { (void)operation, (void)day, (void)flag; }
    // Today's gift was picked.
    bool m_bPickedToday = false;
};
