#pragma once
// The item-gained animation. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WGetTheProps : public LWindow {
public:
    static WGetTheProps* create() { return createHeld<WGetTheProps>(); }
};
