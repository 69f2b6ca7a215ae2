#pragma once
// The notice window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "EventWindowInit.h"
#include "LWindow.h"

class WNotice : public LWindow {
public:
    static WNotice* create() { return createHeld<WNotice>(); }
    bool init() override { return initEventWindow(this, "wNotice", false); }
    // The gift tab (the notice-board feature fills it in).
    void showFreeGift() {}
    void refreshLoginGift() {}
};
