#pragma once
// The relief box. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WReliefMsgBox : public LWindow {
public:
    static WReliefMsgBox* create() { return createHeld<WReliefMsgBox>(); }
    // 1 take the relief, 2 ask for its state.
    void setPickedFlag(int flag) { m_nPicked = flag; }
    // Takes the relief.
    void pickRelief() {}
    int m_nPicked = 0;
};
