#pragma once
// The table's seat player. Stand-in until the table is built: a Player with no table behaviour.
#include "Player.h"

class GamePlayer : public Player {
public:
    // Constructs, runs init and hands the player to reference counting with one reference
    // for the registry; null when init fails.
    static GamePlayer* create(const Packets::CLIENTUSER& user) {
        auto* player = new GamePlayer(user);
        if (!player->init()) {
            delete player;
            return nullptr;
        }
        player->autorelease();
        player->retain();
        return player;
    }

protected:
    explicit GamePlayer(const Packets::CLIENTUSER& user) : Player(user) {}
};
