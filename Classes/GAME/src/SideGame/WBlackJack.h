#pragma once
// The blackjack window. Stand-in until the side games are built.
#include "CreateHeld.h"
#include "LWindow.h"

class WBlackJack : public LWindow {
public:
    static WBlackJack* create() { return createHeld<WBlackJack>(); }
    // Shows the window.
    void show() { setVisible(true); }
};
