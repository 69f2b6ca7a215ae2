#include "ScenePlay.h"

ScenePlay* ScenePlay::singleton() { return nullptr; }
