#pragma once
// The tournament ranking. Until the rankings are built it holds the entries it is given and
// answers the room scene's calls without drawing a list.
#include <cstring>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/PacketRecords.h"

class WMatchPlayerList : public LWindow {
public:
    static WMatchPlayerList* create() { return createHeld<WMatchPlayerList>(); }
    // The ranking entry with that nickname, or null.
    Packets::MATCHPLAYERORD* getMatchPlayer(const char* nickname) {
        if (!nickname) return nullptr;
        for (Packets::MATCHPLAYERORD& entry : m_vPlayers)
            if (std::strncmp(entry.nickname, nickname, sizeof entry.nickname) == 0) return &entry;
        return nullptr;
    }
    // Sorts the ranking and stores the own rank in the own player.
    void sortMatchPlayer() {}
    // The own rank captions and the seat rank marks.
    void refreshTableOrd() {}
    // Rankings parked while the room scene did not run, applied at its opening.
    void applyParked() {}
    void clearMatchPlayers() { m_vPlayers.clear(); }
    void clearNikenameCache() {}

    // The ranking's entries.
    std::vector<Packets::MATCHPLAYERORD> m_vPlayers;
};
