#include "CommonLayout.h"

#include "Shop/WShop.h"
#include "engine/Log.h"

CommonLayout* CommonLayout::singleton() {
    static CommonLayout* layout = new CommonLayout();
    return layout;
}

void CommonLayout::showWaiting(const char*, bool) {}

void CommonLayout::onGameResume() {
    engine::log("CommonLayout::onGameResume---------");
    if (WShop* shop = getShop()) shop->doQuickPayFinish();
}

WShop* CommonLayout::getShop() {
    if (!m_pShop) m_pShop = WShop::create();
    return m_pShop;
}
