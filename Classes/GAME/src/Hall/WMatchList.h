#pragma once
// The hall's tournament list. Stand-in until the tournaments are built.
#include "CreateHeld.h"
#include "LWindow.h"

class WMatchList : public LWindow {
public:
    static WMatchList* create() { return createHeld<WMatchList>(); }
};
