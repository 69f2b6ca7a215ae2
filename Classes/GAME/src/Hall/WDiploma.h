#pragma once
// The tournament diploma. Stand-in until the hall is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WDiploma : public LWindow {
public:
    static WDiploma* create() { return createHeld<WDiploma>(); }
};
