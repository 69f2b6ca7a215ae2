#pragma once
// The bull-luck window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "EventWindowInit.h"
#include "LWindow.h"

class WNiuqiBox : public LWindow {
public:
    static WNiuqiBox* create() { return createHeld<WNiuqiBox>(); }
    bool init() override { return initEventWindow(this, "WNiuqiBox", true); }
    // Current bull-luck points and the bar's maximum.
    int m_nPoints = 0;
    int m_nMax = 100;
};
