#include "PlayerManager.h"

PlayerManager* PlayerManager::Singleton() {
    static PlayerManager* instance = new PlayerManager();
    return instance;
}

Player* PlayerManager::Myself() { return Singleton()->m_pMyself; }

void PlayerManager::run() {}
