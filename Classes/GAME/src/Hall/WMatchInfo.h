#pragma once
// The tournament details panel. Stand-in until the hall is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WMatchInfo : public LWindow {
public:
    static WMatchInfo* create() { return createHeld<WMatchInfo>(); }
};
