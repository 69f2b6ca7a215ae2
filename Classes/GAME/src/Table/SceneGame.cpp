#include "SceneGame.h"

SceneGame* SceneGame::singleton() { return nullptr; }

WPlayerFace* SceneGame::getPlayerFace(int) { return nullptr; }
