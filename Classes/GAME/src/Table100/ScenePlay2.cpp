#include "ScenePlay2.h"

ScenePlay2* ScenePlay2::singleton() { return nullptr; }
