#pragma once
// The tournament ranking. Stand-in until the hall is built: it holds no entries.
#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/PacketRecords.h"

class WMatchPlayerList : public LWindow {
public:
    static WMatchPlayerList* create() { return createHeld<WMatchPlayerList>(); }
    // The ranking entry with that nickname, or null.
    Packets::MATCHPLAYERORD* getMatchPlayer(const char*) { return nullptr; }
    // Sorts the ranking and stores the own rank in the own player.
    void sortMatchPlayer() {}
};
