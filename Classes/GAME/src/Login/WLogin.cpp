#include "WLogin.h"

#include "CreateHeld.h"
#include "LEditBox.h"
#include "WRegister.h"

WLogin* WLogin::create() { return createHeld<WLogin>(); }

WLogin::~WLogin() {
    if (m_pRegister) m_pRegister->release();
    if (m_pEdtAccount) m_pEdtAccount->release();
    if (m_pEdtPassword) m_pEdtPassword->release();
}

bool WLogin::init() {
    if (!LWindow::init()) return false;
    m_pRegister = WRegister::create();
    m_pEdtAccount = LEditBox::create(nullptr);
    m_pEdtPassword = LEditBox::create(nullptr);
    if (m_pEdtPassword) m_pEdtPassword->setPassword(true);
    return true;
}

std::string WLogin::getUserID() const { return m_pEdtAccount ? m_pEdtAccount->getInputText() : std::string(); }
std::string WLogin::getPassword() const { return m_pEdtPassword ? m_pEdtPassword->getInputText() : std::string(); }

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
