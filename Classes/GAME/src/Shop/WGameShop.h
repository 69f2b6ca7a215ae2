#pragma once
// The goods shop paid in the second currency. Stand-in until the shop is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WGameShop : public LWindow {
public:
    static WGameShop* create() { return createHeld<WGameShop>(); }
    // The second-currency caption.
    void setDiamondCaption(const char*) {}
};
