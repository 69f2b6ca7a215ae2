#pragma once
// The versus splash before a gate's first round. So far only what the fight scene calls: it
// shows nothing yet and lasts no time, so the opening's hold ends as soon as it is asked for.
#include "CreateHeld.h"
#include "LWindow.h"
#include "SinggleRecords.h"

class VS : public LWindow {
public:
    static VS* create() { return createHeld<VS>(); }
    void readFromPlist(engine::ValueMap* dict, const char* key) override { LWindow::readFromPlist(dict, key); }
    // Starts the splash of the hero against the boss.
    void show(const PlayerData& hero, const PlayerData& boss) {
        (void)hero;
        (void)boss;
    }
    // Milliseconds the splash holds the next blocking message.
    unsigned getShowDuration() const { return m_showDuration; }
    // Ends a splash still up without waiting for its time.
    void finish() { setVisible(false); }

    unsigned m_showDuration = 0;
};
