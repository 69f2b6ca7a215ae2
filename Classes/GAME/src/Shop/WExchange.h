#pragma once
// The prize exchange window. Stand-in until the shop is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WExchange : public LWindow {
public:
    static WExchange* create() { return createHeld<WExchange>(); }
    // Shows the player's gold again.
    void updateGold() {}
};
