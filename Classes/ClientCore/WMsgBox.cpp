/*
 * Shows a text as the modal window and reports how the user answered. show stores the callback and
 * the options, then opens the box; the buttons, the back key and the timed close lead to answer,
 * which records the result, hides the box and calls the asker. The show time is shared by the
 * pop-in, the auto-close and the back-key delay, so restarting it affects the three together.
 */
#include "WMsgBox.h"

#include "LayoutParts.h"

#include "CreateHeld.h"
#include "GameScene.h"
#include "LButton.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "PopIn.h"
#include "SceneManager.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

int now() { return TimeManager::singleton()->RunTick(); }

} // namespace

WMsgBox* WMsgBox::create() { return createHeld<WMsgBox>(); }

WMsgBox::~WMsgBox() = default;

bool WMsgBox::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    if (!m_pBack) return false;
    addChild(m_pBack);
    m_pWinNameBack = makePiece(m_pBack);
    m_pMiddle = makePiece(m_pBack);
    m_pWindowName = makePiece(m_pBack);
    m_pBtnOK = LButton::create(this, &WMsgBox::onButton);
    m_pBtnCancel = LButton::create(this, &WMsgBox::onButton);
    m_pBtnClose = LButton::create(this, &WMsgBox::onButton);
    m_pMsg = LRichText::create();
    if (!m_pWinNameBack || !m_pMiddle || !m_pWindowName || !m_pBtnOK || !m_pBtnCancel || !m_pBtnClose || !m_pMsg)
        return false;
    m_pBack->addChild(m_pMsg);
    m_pBack->addChild(m_pBtnOK);
    m_pBack->addChild(m_pBtnCancel);
    m_pBack->addChild(m_pBtnClose);
    // A release on the box or on its panel, outside the buttons.
    setOnTouches(this, nullptr, nullptr, &WMsgBox::onOutsideTap);
    m_pBack->setOnTouches(this, nullptr, nullptr, &WMsgBox::onOutsideTap);
    // OK and Cancel stay hidden until show chooses them; Close is left as it is.
    m_pBtnOK->setVisible(false);
    m_pBtnCancel->setVisible(false);
    LWindow::setVisible(false);
    // Comes last because reading the layout uses the pieces created above.
    readFromPlist(UIConfig::sharedDict(), "MsgBox");
    return true;
}

void WMsgBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_pWindowName->readFromPlist(section, "windowName");
    if (section->count("wMiddle")) m_pMiddle->readFromPlist(section, "wMiddle");
    // Created at the first read and reused afterwards, so reading the layout again adds no second
    // separator to the panel.
    if (!m_pSeparate) m_pSeparate = makePiece(m_pBack);
    if (m_pSeparate) m_pSeparate->readFromPlist(section, "wSeparate");
    m_pWinNameBack->readFromPlist(section, "winNameBack");
    m_pBack->readFromPlist(section, "back");
    m_pBtnOK->readFromPlist(section, "btnOK");
    m_pBtnCancel->readFromPlist(section, "btnCancel");
    m_pBtnClose->readFromPlist(section, "btnClose");
    m_pMsg->readFromPlist(section, "Msg");
}

void WMsgBox::show(const std::string& text, bool ok, bool cancel, const LCallback<LControl*>& callback,
                   int autoCloseMs) {
    m_pBtnOK->setVisible(ok);
    m_pBtnCancel->setVisible(cancel);
    m_callback = callback;
    m_pMsg->setCaption(text);
    // setVisible restarts the time just when the visibility changes. A show on a box that is
    // already open depends on this line for a fresh pop-in and a full auto-close period.
    m_nShowTime = now();
    m_nAutoClose = autoCloseMs;
    m_nModalResult = 2;
    showModal();
    // The handler goes to the running scene's manager, and setVisible clears it there on hiding.
    // Without a scene or a manager the box still opens, but without the back key.
    if (GameScene* scene = SceneManager::scene())
        if (LUIManager* manager = scene->getUIManager())
            manager->setOnKeypadInWindow(this, &WMsgBox::onKeypadBackClicked, nullptr);
}

void WMsgBox::answer(int result) {
    m_nModalResult = result;
    // Hidden before the callback runs, so a callback that shows the box again with a new question
    // is not undone by this hide.
    setVisible(false);
    // Works on a copy: a callback that calls showMsg overwrites m_callback while the call is still
    // running.
    LCallback<LControl*> callback = m_callback;
    callback(this);
}

// Any sender other than OK counts as 2, which is how Cancel and Close share one handler.
void WMsgBox::onButton(LControl* sender, const engine::Vec2&) { answer(sender == m_pBtnOK ? 1 : 2); }

// With a callback set, the tap records 0 but leaves the box open, because the asker still awaits
// an answer. A plain notice without a callback closes.
void WMsgBox::onOutsideTap(LControl*, const engine::Vec2&) {
    m_nModalResult = 0;
    if (m_callback.empty()) setVisible(false);
}

void WMsgBox::onKeypadBackClicked(LUIManager*) {
    engine::log("-----WMsgBox::onKeypadBackClicked");
    if (now() - m_nShowTime <= 500) return;
    answer(2);
}

void WMsgBox::setVisible(bool visible) {
    if (visible == isVisible()) return;
    m_nShowTime = now();
    LWindow::setVisible(visible);
    // Without this the back key would still be routed to the hidden box.
    if (!visible)
        if (GameScene* scene = SceneManager::scene())
            if (LUIManager* manager = scene->getUIManager()) manager->clearKeypadInWindow();
}

void WMsgBox::setColor(const engine::Color3B& color) {
    if (getModalWindow() == this) return;
    LWindow::setColor(color);
}

void WMsgBox::visit() {
    if (!isVisible()) return;
    int elapsed = now() - m_nShowTime;
    // With a limit of 3000 the box closes at the first frame past 3000 ms. Cancel wins when both
    // buttons are shown; with neither, the box hides without calling the callback.
    if (m_nAutoClose != 0 && elapsed > m_nAutoClose) {
        if (m_pBtnCancel->isVisible())
            answer(2);
        else if (m_pBtnOK->isVisible())
            answer(1);
        else
            setVisible(false);
        // The answer has hidden the box and its callback may have set up a new one, so nothing
        // more is drawn in this frame.
        return;
    }
    // The scale is set again up to 2999 ms; after that the panel keeps the last one.
    if (elapsed <= 2999) scaleAboutCentre(m_pBack, popInScale(elapsed));
    LWindow::visit();
}
