#pragma once
// The gift centre. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WGiftBagCentre : public LWindow {
public:
    static WGiftBagCentre* create() { return createHeld<WGiftBagCentre>(); }
};
