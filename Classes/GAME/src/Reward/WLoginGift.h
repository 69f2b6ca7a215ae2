#pragma once
// The daily sign-in gift window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WLoginGift : public LWindow {
public:
    static WLoginGift* create() { return createHeld<WLoginGift>(); }
};
