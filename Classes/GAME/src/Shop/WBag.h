#pragma once
// The bag window. Stand-in until the shop is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WBag : public LWindow {
public:
    static WBag* create() { return createHeld<WBag>(); }
};
