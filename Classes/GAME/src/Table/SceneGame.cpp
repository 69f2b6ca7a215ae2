#include "SceneGame.h"

GameScene* SceneGame::singleton() { return nullptr; }

SceneGame* SceneGame::tableScene() { return nullptr; }

WPlayerFace* SceneGame::getPlayerFace(int) { return nullptr; }
