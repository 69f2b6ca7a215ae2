#include "SingglePlayerFace.h"

void SingglePlayerFace::showChat(const char*) {}
