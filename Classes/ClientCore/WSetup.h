#pragma once
// The settings window. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WSetup : public LWindow {
public:
    static WSetup* create() { return createHeld<WSetup>(); }
    // Whether the settings window opens over the hall.
    void boShowSomething(bool inHall) { m_bInHall = inHall; }
    bool m_bInHall = false;
};
