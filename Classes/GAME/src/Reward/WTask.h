#pragma once
// The task window. Stand-in until the reward feature is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WTask : public LWindow {
public:
    static WTask* create() { return createHeld<WTask>(); }
};
