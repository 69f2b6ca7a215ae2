#pragma once
// The campaign's story pages. Stand-in until the campaign is built.
#include "CreateHeld.h"
#include "LWindow.h"

class Plot : public LWindow {
public:
    static Plot* create() { return createHeld<Plot>(); }
};
