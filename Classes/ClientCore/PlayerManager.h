#pragma once
// The registry of players: the own player and the other users of the table. It makes players
// from the server's records, finds them by user id or nickname, maps each one's seat number
// (1 to 5) to a place relative to the own player, and carries out the table messages (a user
// sits down, leaves, the own player is moved). It holds one reference of every player; a
// player deleted here is gone for everyone who holds none of their own.
#include <cstdint>
#include <vector>

#include "Packets/PacketRecords.h"

class Player;

class PlayerManager {
public:
    static constexpr int kSlots = 7;

    // The one registry, made on first use.
    static PlayerManager* Singleton();
    // The own player, or null before the first login.
    static Player* Myself();

    // Relative seat of seat number n for an own seat number s (0: the own player is not
    // seated): (n - s) mod 5 when seated, n - 1 when not; -1 for n 0 or outside 0 to 4.
    static int relativeSeat(int ownSeatNumber, int seatNumber);

    virtual ~PlayerManager() = default;
    // ---- hooks, in slot order ----------------------------------------------------------------
    virtual void addPlayer(Player* player);
    virtual void delPlayer(Player* player);
    // Runs every player's per-frame hook.
    virtual void run();
    virtual Player* enterTable(short table, Packets::CLIENTUSER& user);
    virtual void leaveTable(int userId);
    virtual void changeTable(short table, unsigned char seat);
    virtual void changeNewTable(int userId, short table, unsigned char seat);

    // Makes a table player; the first one while there is no own player becomes the own player.
    Player* newPlayer(Packets::CLIENTUSER* user);
    Player* getPlayer(int userId) const;
    Player* getPlayer(const char* nickname) const;
    // Deletes every player but the own one; the own player keeps slot 0 when seated.
    void clearOtherPlayer();

    Player* getSeat(int slot) const { return slot >= 0 && slot < kSlots ? m_pSeats[slot] : nullptr; }
    const std::vector<Player*>& getPlayers() const { return m_vPlayers; }
    // The logged-in user's character id (0 until the server sends it).
    int getChrId() const { return static_cast<int>(m_nChrId); }
    void setChrId(int id) { m_nChrId = static_cast<uint32_t>(id); }

protected:
    PlayerManager();
    // The room scene's rate from the hall's room list, when the current room id lies in it.
    static void takeRoomRate();
    // The own player's seat number, 0 when unseated or absent.
    int ownSeatNumber() const;

    Player* m_pSeats[kSlots] = {};
    std::vector<Player*> m_vPlayers;
    Player* m_pMyself = nullptr;
    uint32_t m_nChrId = 0;
};
