/*
 * Switches one panel between two shop windows that CommonLayout holds. show hides both and then
 * calls a tab handler as if it had been tapped; each handler sets both check boxes, hides the
 * other shop and shows its own if that is not yet visible. Without a recharge channel, a hint and
 * an update prompt take the place of opening the recharge shop.
 */
#include "WMall.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "Login/SceneLogin.h"
#include "LayoutParts.h"
#include "UIConfig.h"
#include "WGameShop.h"
#include "WMsgBox.h"
#include "WShop.h"

namespace {

// Both shops are looked up at each use instead of being kept, and the callers test the result for
// null.
WShop* rechargeShop() { return CommonLayout::singleton()->getShop(); }
WGameShop* goodsShop() { return CommonLayout::singleton()->m_pGameShop; }

} // namespace

WMall* WMall::create() { return createHeld<WMall>(); }

bool WMall::init() {
    if (!LWindow::init()) return false;
    // The holder puts both shops into the first child window.
    m_pBack = layoutparts::adopt(LWindow::create(), this);
    if (!m_pBack) return false;
    m_pBtnClose = layoutparts::adopt(LButton::create(this, &WMall::onBtnCloseClicked), m_pBack);
    m_pWinNameBack = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pImgWinName = layoutparts::adopt(LImage::create(), m_pWinNameBack);
    m_pContentBack = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pCheckBoxBack = layoutparts::adopt(LWindow::create(), m_pBack);
    // m_pCbGold is the goods tab and m_pCbCoin the recharge tab, as their handlers show.
    m_pCbGold = layoutparts::adopt(LCheckBox::create(this, &WMall::onCbGoldClicked), m_pBack);
    m_pCbCoin = layoutparts::adopt(LCheckBox::create(this, &WMall::onCbCoinClicked), m_pBack);
    m_pLbHint = layoutparts::adopt(LLabelTTF::create(), m_pBack);
    if (!m_pBtnClose || !m_pWinNameBack || !m_pImgWinName || !m_pContentBack || !m_pCheckBoxBack || !m_pCbGold ||
        !m_pCbCoin || !m_pLbHint)
        return false;
    // Comes last, since readFromPlist uses each piece without testing it.
    readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wMall");
    return true;
}

void WMall::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(section, "wBack");
    m_pBtnClose->readFromPlist(section, "btnClose");
    m_pWinNameBack->readFromPlist(section, "wWinNameBack");
    m_pImgWinName->readFromPlist(section, "imgWinName");
    m_pContentBack->readFromPlist(section, "wContentBack");
    m_pCheckBoxBack->readFromPlist(section, "wCheckBoxBack");
    m_pCbGold->readFromPlist(section, "cbGold");
    m_pCbCoin->readFromPlist(section, "cbCoin");
    m_pLbHint->readFromPlist(section, "lbHint");
}

// Hiding both shops matters even when the wanted one is open: the tab handlers skip a visible
// shop, so its own show work would not run again. With type 7, m_nTab becomes 7, no shop opens and
// the check boxes stay as they were.
void WMall::show(int type) {
    m_nTab = type;
    m_pLbHint->setVisible(false);
    if (WShop* shop = rechargeShop()) shop->setVisible(false);
    if (WGameShop* shop = goodsShop()) shop->setVisible(false);
    if (type == kRecharge) onCbCoinClicked(nullptr, engine::Vec2());
    else if (type == kGoods) onCbGoldClicked(nullptr, engine::Vec2());
    setVisible(true);
}

// Sets both boxes itself because show calls it too, without a tap and with a null sender. m_nTab
// is not updated here and keeps the type of the last show.
void WMall::onCbCoinClicked(LControl*, const engine::Vec2&) {
    m_pCbCoin->setChecked(true);
    m_pCbGold->setChecked(false);
    if (WGameShop* shop = goodsShop()) shop->setVisible(false);
    if (!WShop::hasShopChannel(nullptr)) {
        // The hint stays until the goods tab or the next show hides it.
        m_pLbHint->setCaption("您目前游戏版本不包含支付功能");
        m_pLbHint->setVisible(true);
        SceneLogin* login = SceneLogin::singleton();
        if (login) login->newVersionUrl = UIConfig::configText("update", "officialDownUrl");
        if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox)
            box->showMsg("您目前游戏版本不包含支付功能，需要更新至官方版本进行游戏么？", true, true, login,
                         &SceneLogin::onUpdateMsgbox);
        return;
    }
    WShop* shop = rechargeShop();
    // A tap on the tab that is already open does not repeat the shop's show work.
    if (shop && !shop->isVisible()) shop->setVisible(true);
}

void WMall::onCbGoldClicked(LControl*, const engine::Vec2&) {
    m_pCbGold->setChecked(true);
    m_pCbCoin->setChecked(false);
    m_pLbHint->setVisible(false);
    if (WShop* shop = rechargeShop()) shop->setVisible(false);
    WGameShop* shop = goodsShop();
    if (shop && !shop->isVisible()) shop->setVisible(true);
}

// The shops keep their own visible flags; the next show resets them before it opens a tab.
void WMall::onBtnCloseClicked(LControl*, const engine::Vec2&) {
    setVisible(false);
    // The card text boxes live under the scene, not inside the mall.
    if (WShop* shop = rechargeShop()) shop->hideCardBoxes();
}
