#include "WShop.h"

#include "engine/Log.h"

WShop* WShop::create() {
    WShop* w = new WShop();
    if (!w->init()) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    w->retain();
    return w;
}

void WShop::doQuickPayFinish() {}

void WShop::onPayResponse(LControl*) {
    engine::log("WShop::onPayResponse--%d", m_nPayResult);
    doQuickPayFinish();
}

void WShop::setCMCCAuthCode(LControl*) {}
