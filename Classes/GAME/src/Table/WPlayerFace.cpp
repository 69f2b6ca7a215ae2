#include "WPlayerFace.h"

void WPlayerFace::showChat(const char*) {}
