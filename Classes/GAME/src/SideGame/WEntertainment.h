#pragma once
// The small-games menu. Stand-in until the side games are built.
#include "CreateHeld.h"
#include "LWindow.h"

class WEntertainment : public LWindow {
public:
    static WEntertainment* create() { return createHeld<WEntertainment>(); }
    // Shows the window.
    void show() { setVisible(true); }
};
