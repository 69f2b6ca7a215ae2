#pragma once
// The activity window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "EventWindowInit.h"
#include "LWindow.h"

class WActivity : public LWindow {
public:
    static WActivity* create() { return createHeld<WActivity>(); }
    bool init() override { return initEventWindow(this, "wActivity", true); }
    // Requests the activity feed (the reward feature sends it).
    void httpRequest(int operation, int showWaiting) { (void)operation, (void)showWaiting; }
};
