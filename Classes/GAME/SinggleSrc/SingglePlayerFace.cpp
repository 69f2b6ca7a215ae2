#include "SingglePlayerFace.h"

void SingglePlayerFace::showChat(const char*) {}

void SingglePlayerFace::runActionLifeAdd(PlayerData) {}
