/*
 * Asks the user for a short text and hands the box back to the asker through a callback. show sets
 * the prompt and opens the box; either button hides it, stores the OK flag and then calls the
 * callback, which reads the flag and the text from the box. The edit field is shown and hidden
 * along with the box, so visibility changes must go through this class's setVisible.
 */
#include "WMsgBoxInput.h"

#include "CreateHeld.h"
#include "GameScene.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LRichText.h"
#include "SceneManager.h"
#include "UIConfig.h"

WMsgBoxInput* WMsgBoxInput::create() { return createHeld<WMsgBoxInput>(); }

WMsgBoxInput::~WMsgBoxInput() = default;

bool WMsgBoxInput::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    m_pBtnOK = LButton::create(this, &WMsgBoxInput::onButton);
    m_pBtnCancel = LButton::create(this, &WMsgBoxInput::onButton);
    m_pMsg = LRichText::create();
    m_pInputBg = LImage::create();
    m_pEdit = LEditBox::create(SceneManager::scene());
    if (!m_pBack || !m_pBtnOK || !m_pBtnCancel || !m_pMsg || !m_pInputBg || !m_pEdit) return false;
    addChild(m_pBack);
    m_pInputBg->setScale(0.7f);
    m_pBack->addChild(m_pInputBg);
    m_pBack->addChild(m_pMsg);
    m_pBack->addChild(m_pBtnOK);
    m_pBack->addChild(m_pBtnCancel);
    m_pEdit->setMaxLength(kMaxInputBytes);
    // The order of 100 keeps the field above the other parts of the panel, which are added without
    // one.
    m_pBack->addChild(m_pEdit, 100);
    setOnTouches(this, nullptr, nullptr, &WMsgBoxInput::onOutsideTap);
    m_pBack->setOnTouches(this, nullptr, nullptr, &WMsgBoxInput::onOutsideTap);
    m_pBtnOK->setVisible(false);
    m_pBtnCancel->setVisible(false);
    LWindow::setVisible(false);
    // The line above calls the base class and so skips the override that hides the field; it has
    // to be hidden separately.
    m_pEdit->setVisible(false);
    readFromPlist(UIConfig::sharedDict(), "inputMsgBox");
    return true;
}

void WMsgBoxInput::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(section, "back");
    m_pBtnOK->readFromPlist(section, "btnOK");
    m_pBtnCancel->readFromPlist(section, "btnCancel");
    m_pMsg->readFromPlist(section, "Msg");
    m_pInputBg->readFromPlist(section, "inputBg");
    m_pEdit->readFromPlist(section, "inputTxt");
}

void WMsgBoxInput::show(const std::string& prompt, const LCallback<LControl*>& callback) {
    m_pBtnOK->setVisible(true);
    m_pBtnCancel->setVisible(true);
    m_callback = callback;
    m_pMsg->setCaption(prompt);
    // On a box that is already open this does nothing: the prompt and the callback are replaced,
    // and the edit field stays untouched.
    setVisible(true);
}

void WMsgBoxInput::onButton(LControl* sender, const engine::Vec2&) {
    setVisible(false);
    // Set before the callback, which reads it through isOK. An outside tap does not change it, so
    // it then still tells of the last button press.
    m_bOK = sender == m_pBtnOK;
    // The copy keeps the running callback intact if it asks again through showMsg and so replaces
    // m_callback.
    LCallback<LControl*> callback = m_callback;
    callback(this);
}

void WMsgBoxInput::onOutsideTap(LControl*, const engine::Vec2&) {
    // A box with a callback stays open until a button is pressed, so the asker is not left without
    // an answer.
    if (m_callback.empty()) setVisible(false);
}

void WMsgBoxInput::setVisible(bool visible) {
    if (visible == isVisible()) return;
    if (visible) {
        // The running scene may have changed since init, so the field is given the current one at
        // each opening.
        m_pEdit->setTopNode(SceneManager::scene());
        m_pEdit->setVisible(true);
    } else {
        m_pEdit->setVisible(false);
    }
    LWindow::setVisible(visible);
}

void WMsgBoxInput::visit() {
    if (!isVisible()) return;
    LWindow::visit();
}

const std::string& WMsgBoxInput::getInputText() const { return m_pEdit->getInputText(); }
