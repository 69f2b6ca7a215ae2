#pragma once
// The campaign's story pages. So far only the entries the hub and the fight call: no story is
// shown yet.
#include "CreateHeld.h"
#include "LWindow.h"

// The moments a story can be told at.
enum PLOTSCENE { PLOT_FIRST_ENTER = 0, PLOT_FIGHT_START = 1, PLOT_GATE_WON = 2 };

class Plot : public LWindow {
public:
    static Plot* create() { return createHeld<Plot>(); }
    // Starts the story of a gate and moment; false when there is none to show.
    bool show(unsigned gate, int moment) {
        (void)gate;
        (void)moment;
        return false;
    }
    // The hero whose pictures the pages show.
    void setMyFigure(int heroId) { m_myFigure = heroId; }
    int m_myFigure = 1;
};
