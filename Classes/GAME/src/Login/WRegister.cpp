#include "WRegister.h"

#include "CreateHeld.h"

WRegister* WRegister::create() { return createHeld<WRegister>(); }

void WRegister::autoRegister() {}

void WRegister::setRegAuthCode(LControl*) {}

bool WRegister::s_bAutoQuickStart = false;
