#pragma once
// The first-run tutorial. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WGameGuidelines : public LWindow {
public:
    static WGameGuidelines* create() { return createHeld<WGameGuidelines>(); }
    // Award state query (kind 0) or award pick.
    void httpRequest(int, int) {}
    // Starts the tutorial.
    void show() {}
    // Set when the sign-in window was opened under the tutorial: shown when the tutorial ends.
    bool m_bShowLoginGift = false;
};
