#pragma once
// The card slot machine. Stand-in until the side games are built.
#include "CreateHeld.h"
#include "LWindow.h"

class WTiger : public LWindow {
public:
    static WTiger* create() { return createHeld<WTiger>(); }
    // Shows the window.
    void show() { setVisible(true); }
};
