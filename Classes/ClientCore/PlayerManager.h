#pragma once
// The registry of players: the local player and the other users of the room and table.
#include "Packets/PacketRecords.h"

class Player;

class PlayerManager {
public:
    // The one registry, made on first use.
    static PlayerManager* Singleton();
    // The local player, or null before any login.
    static Player* Myself();
    // Runs the per-frame hook of every registered player.
    virtual void run();
    virtual ~PlayerManager() = default;

    // Creates a player from the record; the first one created becomes the local player.
    Player* newPlayer(const Packets::CLIENTUSER& user);
    // Forgets and deletes a player made by newPlayer (the local one too).
    void delPlayer(Player* player);
    // The local player's character id as the server sent it (0 until then).
    int getChrId() const { return m_nChrId; }
    void setChrId(int id) { m_nChrId = id; }

protected:
    PlayerManager() = default;
    Player* m_pMyself = nullptr;
    int m_nChrId = 0;
};
