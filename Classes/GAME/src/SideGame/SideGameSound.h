#pragma once
// Sounds of the side games: through the table scene when there is one, else the running scene
// (the games open from the hall, where no table scene may exist yet).
#include "SceneManager.h"
#include "Table/SceneGame.h"

inline void playSideSound(const char* name) {
    GameScene* scene = SceneGame::singleton();
    if (!scene) scene = SceneManager::scene();
    if (scene) scene->playEffect(name);
}
