/*
 * Shows a merchant's name and words on a panel that pops in over a darkened screen. A message
 * fills the labels and makes the window visible, which stamps the tick from which drawing works
 * out the panel's scale. The cancel button and a tap on the window outside the panel both end in
 * the same hiding step.
 */
#include "WMerchantDlg.h"

#include "LayoutParts.h"

#include "CreateHeld.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "PopIn.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"

namespace {

using namespace layoutparts;

int now() { return TimeManager::singleton()->RunTick(); }

} // namespace

WMerchantDlg* WMerchantDlg::create() { return createHeld<WMerchantDlg>(); }

WMerchantDlg::~WMerchantDlg() = default;

bool WMerchantDlg::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    if (!m_pBack) return false;
    addChild(m_pBack);
    m_pWinNameBack = makePiece(m_pBack);
    m_pMiddle = makePiece(m_pBack);
    m_pLbNpcName = LLabelTTF::create();
    m_pBtnCancel = LButton::create(this, &WMerchantDlg::onBtnCancel);
    m_pMsg = LRichText::create();
    if (!m_pWinNameBack || !m_pMiddle || !m_pLbNpcName || !m_pBtnCancel || !m_pMsg) return false;
    m_pLbNpcName->setCanTouch(false);
    m_pBack->addChild(m_pLbNpcName);
    m_pBack->addChild(m_pMsg);
    m_pBack->addChild(m_pBtnCancel);
    // A release on the dialog window itself, outside its panel.
    setOnTouches(this, nullptr, nullptr, &WMerchantDlg::onWindowTap);
    LWindow::setVisible(false);
    readFromPlist(UIConfig::sharedDict(), "wMerchantDlg");
    return true;
}

// Runs at the end of init because it fills the child controls without checking them. The separator
// is created on the first pass and reused on later ones; "wMiddle" may be absent from the section.
void WMerchantDlg::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    if (section->count("wMiddle")) m_pMiddle->readFromPlist(section, "wMiddle");
    if (!m_pSeparate) m_pSeparate = makePiece(m_pBack);
    if (m_pSeparate) m_pSeparate->readFromPlist(section, "wSeparate");
    m_pWinNameBack->readFromPlist(section, "winNameBack");
    m_pBack->readFromPlist(section, "back");
    m_pLbNpcName->readFromPlist(section, "lbNpcName");
    m_pBtnCancel->readFromPlist(section, "btnCancel");
    m_pMsg->readFromPlist(section, "Msg");
}

// If the dialog is already open, the texts change in place and the pop-in does not start over,
// since setVisible ignores an unchanged state.
void WMerchantDlg::merchantSay(const std::string& name, const std::string& text) {
    m_pLbNpcName->setCaption(name.c_str());
    m_pMsg->setCaption(text);
    setVisible(true);
}

void WMerchantDlg::hide() {
    m_nShowTime = now();
    setVisible(false);
}

void WMerchantDlg::onBtnCancel(LControl*, const engine::Vec2&) { hide(); }

void WMerchantDlg::onWindowTap(LControl*, const engine::Vec2&) { hide(); }

void WMerchantDlg::setVisible(bool visible) {
    if (visible == isVisible()) return;
    // Restarts the pop-in at an elapsed time of zero.
    m_nShowTime = now();
    LWindow::setVisible(visible);
}

void WMerchantDlg::visit() {
    if (!isVisible()) return;
    int elapsed = now() - m_nShowTime;
    engine::Size design = engine::Director::getInstance()->getWinSize();
    // The veil is drawn before the window's children and so lies beneath them. Scaling applies to
    // m_pBack alone, so the veil covers the full screen from the first frame.
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(design.width, design.height),
                          engine::Color4F(0, 0, 0, 0.25f));
    scaleAboutCentre(m_pBack, popInScale(elapsed));
    LWindow::visit();
}
