#pragma once
// The tournament ranking. Stand-in until the hall is built: it holds the entries it is given.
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

    // The ranking's entries.
    std::vector<Packets::MATCHPLAYERORD> m_vPlayers;
};
