/*
 * Builds the small-games menu and hands over to the slot machine or blackjack. init creates the
 * controls, records each with its layout key in m_vLayoutReads and then reads the shared layout;
 * later rereads go through the same record. Picking a game hides only m_pBack, so the window
 * itself stays visible around the game that CommonLayout shows. While the window is visible, visit
 * blinks the title light, counting from the tick that show sets.
 */
#include "WEntertainment.h"

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "TimeManager.h"
#include "UIConfig.h"

namespace {
int now() { return TimeManager::singleton()->RunTick(); }
}  // namespace

WEntertainment::~WEntertainment() = default;

bool WEntertainment::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    m_pImgTopBack = LImage::create();
    m_pImgTitle = LImage::create();
    m_pImgTitleLight = LImage::create();
    m_pBtnClose = LButton::create(this, &WEntertainment::onBtnCloseClick);
    m_pContentBack = LWindow::create();
    m_pBtnTiger = LButton::create(this, &WEntertainment::onBtnTigerClick);
    m_pBtnBlackJack = LButton::create(this, &WEntertainment::onBtnBlackJackClick);
    if (!m_pBack || !m_pImgTopBack || !m_pImgTitle || !m_pImgTitleLight || !m_pBtnClose || !m_pContentBack ||
        !m_pBtnTiger || !m_pBtnBlackJack)
        return false;
    addChild(m_pBack);
    m_pBack->addChild(m_pImgTopBack);
    m_pBack->addChild(m_pImgTitle);
    m_pBack->addChild(m_pImgTitleLight);
    m_pBack->addChild(m_pBtnClose);
    m_pBack->addChild(m_pContentBack);
    m_pBack->addChild(m_pBtnTiger);
    m_pBack->addChild(m_pBtnBlackJack);
    m_pImgTopBack->setCanTouch(false);
    m_pImgTitle->setCanTouch(false);
    m_pImgTitleLight->setCanTouch(false);
    m_pContentBack->setCanTouch(false);
    // The record has to be filled before readFromPlist below, which places only the controls added
    // here.
    LayoutReads& r = m_vLayoutReads;
    r.add(m_pBack, nullptr, "wBack");
    r.add(m_pBtnClose, nullptr, "btnClose");
    r.add(m_pImgTitle, nullptr, "imgTitle");
    r.add(m_pImgTitleLight, nullptr, "imgTitleLight");
    r.add(m_pImgTopBack, nullptr, "imgTopBack");
    r.add(m_pContentBack, nullptr, "wContentBack");
    r.add(m_pBtnTiger, nullptr, "btnTiger");
    r.add(m_pBtnBlackJack, nullptr, "btnBlackJack");
    engine::ValueMap* dict = UIConfig::sharedDict();
    // Without the section the controls stay as created, and init still succeeds.
    if (getSectionByKey(dict, "CommonBox")) readFromPlist(getSectionByKey(dict, "CommonBox"), "wEntertainment");
    return true;
}

void WEntertainment::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_vLayoutReads.reread(section);
}

void WEntertainment::readOwn(engine::ValueMap* dict, const char* key) {
    // Leaves the child controls alone, unlike readFromPlist, which rereads them too.
    if (getSectionByKey(dict, key)) LWindow::readFromPlist(dict, key);
}

void WEntertainment::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    if (engine::ValueMap* section = getSectionByKey(dict, key)) m_vLayoutReads.reread(section, changed);
}

void WEntertainment::show() {
    setVisible(true);
    m_nLightTick = now();
}

void WEntertainment::visit() {
    if (!isVisible()) return;
    LWindow::visit();
    int t = now();
    // The clock restarts from t, so a frame that comes 1800 ms late flips the light once instead
    // of catching up on the flips it missed.
    if (t - m_nLightTick > 500) {
        m_pImgTitleLight->setVisible(!m_pImgTitleLight->isVisible());
        m_nLightTick = t;
    }
}

void WEntertainment::onBtnCloseClick(LControl*, const engine::Vec2&) { setVisible(false); }

void WEntertainment::onBtnTigerClick(LControl*, const engine::Vec2&) {
    CommonLayout::singleton()->showTiger();
    // Only the content hides: the game opens inside this window and would vanish with it if the
    // whole window were hidden.
    m_pBack->setVisible(false);
}

void WEntertainment::onBtnBlackJackClick(LControl*, const engine::Vec2&) {
    CommonLayout::singleton()->showBlackJack();
    m_pBack->setVisible(false);
}
