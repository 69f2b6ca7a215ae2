#pragma once
// The registry of players: the local player and the other users of the room and table.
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

protected:
    PlayerManager() = default;
    Player* m_pMyself = nullptr;
};
