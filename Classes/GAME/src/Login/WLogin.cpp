#include "WLogin.h"

#include "CreateHeld.h"
#include "WRegister.h"

WLogin* WLogin::create() { return createHeld<WLogin>(); }

WLogin::~WLogin() {
    if (m_pRegister) m_pRegister->release();
}

bool WLogin::init() {
    if (!LWindow::init()) return false;
    m_pRegister = WRegister::create();
    return true;
}

void WLogin::setConnected(bool connected) { m_bConnected = connected; }
void WLogin::onBtnStartClicked(LControl*, const engine::Vec2&) {}
void WLogin::onOwnLogin() {}
void WLogin::on360Login(LControl*) {}
void WLogin::onBaiduLogin(LControl*) {}
void WLogin::onQifanLogin(LControl*) {}
void WLogin::onAndGameLogin(LControl*) {}
void WLogin::onSmsPayEnd(LControl*) {}
void WLogin::onGetShareAward(LControl*) {}
void WLogin::sendPushBind() {}

LWindow* WLogin::getLoginPanel() {
    if (!m_pLoginPanel) {
        m_pLoginPanel = LWindow::create();
        // The window gives up the panel's creation reference with its children.
        if (m_pLoginPanel) addChild(m_pLoginPanel);
    }
    return m_pLoginPanel;
}
