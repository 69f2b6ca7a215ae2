#pragma once
// The activity window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WActivity : public LWindow {
public:
    static WActivity* create() { return createHeld<WActivity>(); }
    // Requests the activity feed (the reward feature sends it).
    void httpRequest(int operation, int showWaiting) { (void)operation, (void)showWaiting; }
};
