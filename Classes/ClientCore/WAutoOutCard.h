#pragma once
// The table's auto-play overlay. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WAutoOutCard : public LWindow {
public:
    static WAutoOutCard* create() { return createHeld<WAutoOutCard>(); }
};
