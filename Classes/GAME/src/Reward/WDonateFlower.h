#pragma once
// The flower-donation window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "EventWindowInit.h"
#include "LWindow.h"

class WDonateFlower : public LWindow {
public:
    static WDonateFlower* create() { return createHeld<WDonateFlower>(); }
    bool init() override { return initEventWindow(this, "wDonate", true); }
};
