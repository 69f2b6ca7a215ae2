#include "WRegister.h"

WRegister* WRegister::create() {
    WRegister* w = new WRegister();
    if (!w->init()) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    w->retain();
    return w;
}

void WRegister::setRegAuthCode(LControl*) {}
