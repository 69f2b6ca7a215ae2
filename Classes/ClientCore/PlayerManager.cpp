#include "PlayerManager.h"

#include "Player.h"

PlayerManager* PlayerManager::Singleton() {
    static PlayerManager* instance = new PlayerManager();
    return instance;
}

Player* PlayerManager::Myself() { return Singleton()->m_pMyself; }

void PlayerManager::run() {}

Player* PlayerManager::newPlayer(const Packets::CLIENTUSER& user) {
    Player* player = new Player();
    player->getUserInfo() = user;
    player->getUserInfo().account[sizeof user.account - 1] = '\0';
    if (!m_pMyself) m_pMyself = player;
    return player;
}

void PlayerManager::delPlayer(Player* player) {
    if (!player) return;
    if (player == m_pMyself) {
        m_pMyself = nullptr;
        m_nChrId = 0;
    }
    delete player;
}
