#include "WShop.h"

#include "CreateHeld.h"
#include "engine/Log.h"

WShop* WShop::create() { return createHeld<WShop>(); }

bool WShop::hasShopChannel(const char*) { return false; }

void WShop::doQuickPayFinish() {}

void WShop::onPayResponse(LControl*) {
    engine::log("WShop::onPayResponse--%d", m_nPayResult);
    doQuickPayFinish();
}

void WShop::setCMCCAuthCode(LControl*) {}
