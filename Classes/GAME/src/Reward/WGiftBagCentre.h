#pragma once
// The gift centre. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WGiftBagCentre : public LWindow {
public:
    static WGiftBagCentre* create() { return createHeld<WGiftBagCentre>(); }
    // Recomputes the relief reminder from the relief box's figures.
    void updataHintPoint() {}
    // Rebuilds the gift rows (the reward-centre feature fills it in).
    void showGiftList() {}
    // Asks what the centre holds for the player, quietly (the reward feature sends it).
    void RequestHintPoint() {}
};
