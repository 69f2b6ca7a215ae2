#include "SceneSinggleGame.h"

SceneSinggleGame* SceneSinggleGame::singleton() { return nullptr; }

SingglePlayerFace* SceneSinggleGame::getPlayerFace(int) { return nullptr; }
