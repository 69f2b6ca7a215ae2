/*
 * Shows one modal offer at a time and reports how it was answered. show fills in the captions, the
 * gift's pictures and the callback, stamps the tick and goes modal. The buttons, the back key and
 * a time-out noticed in visit lead to answer, which stores the result, hides the box and calls
 * back. A tap beside the buttons sets a result but calls nothing. m_nShowTime serves the time-out,
 * the pop-in and the back-key delay alike.
 */
#include "WQuickGift.h"

#include <cstdio>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "LayoutParts.h"
#include "PopIn.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

int now() { return TimeManager::singleton()->RunTick(); }

// Null while there is no scene; the callers then leave the back key alone.
LUIManager* runningManager() {
    GameScene* scene = SceneManager::scene();
    return scene ? scene->getUIManager() : nullptr;
}

// A picture window that only draws.
LWindow* piece(LWindow* parent) {
    LWindow* w = LWindow::create();
    if (!w) return nullptr;
    w->setCanTouch(false);
    parent->addChild(w);
    return w;
}

} // namespace

WQuickGift::WQuickGift() = default;
WQuickGift::~WQuickGift() = default;

bool WQuickGift::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    if (!m_pBack) return false;
    addChild(m_pBack);
    m_pSeparate = LWindow::create();
    if (m_pSeparate) m_pBack->addChild(m_pSeparate);
    m_pMiddle = piece(m_pBack);
    m_pMsg = adopt(LRichText::create(), m_pBack);
    m_pLbMsg = adopt(LLabelTTF::create(), m_pBack);
    m_pBtnOK = adopt(LButton::create(this, &WQuickGift::onBtnClicked), m_pBack);
    m_pWinNameBack = piece(m_pBack);
    m_pWindowName = piece(m_pBack);
    m_pBtnCancel = adopt(LButton::create(this, &WQuickGift::onBtnClicked), m_pBack);
    m_pBtnClose = adopt(LButton::create(this, &WQuickGift::onBtnClicked), m_pBack);
    m_pBalloon[0] = adopt(LWindow::create(), m_pBack);
    m_pBalloon[1] = adopt(LWindow::create(), m_pBack);
    // The amount is a child of the gift picture, so m_pMiddle must exist first.
    m_pNum = m_pMiddle ? adopt(LLabelBMFont::create(), m_pMiddle) : nullptr;
    if (!m_pSeparate || !m_pMiddle || !m_pMsg || !m_pLbMsg || !m_pBtnOK || !m_pWinNameBack || !m_pWindowName ||
        !m_pBtnCancel || !m_pBtnClose || !m_pBalloon[0] || !m_pBalloon[1] || !m_pNum)
        return false;
    m_pMsg->setOnCommand(CommonLayout::singleton(), &CommonLayout::onRichTextItemClicked);
    // The base version, because the override would also stamp the tick and clear the scene's
    // back-key handler, although this box has set none yet.
    LWindow::setVisible(false);
    m_pBtnOK->setVisible(false);
    m_pBtnCancel->setVisible(false);
    // Window and panel share one handler, so a tap on either is treated alike.
    setOnTouches(this, nullptr, nullptr, &WQuickGift::onBackClicked);
    m_pBack->setOnTouches(this, nullptr, nullptr, &WQuickGift::onBackClicked);
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wQuickGift");
    return true;
}

void WQuickGift::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pWindowName->readFromPlist(s, "windowName");
    if (hasDict(s, "wMiddle")) m_pMiddle->readFromPlist(s, "wMiddle");
    m_pSeparate->readFromPlist(s, "wSeparate");
    m_pSeparate->setCanTouch(false);
    m_pWinNameBack->readFromPlist(s, "winNameBack");
    m_pBalloon[0]->readFromPlist(s, "imgballoon0");
    m_pBalloon[1]->readFromPlist(s, "imgballoon1");
    m_pNum->readFromPlist(s, "numFnt");
    m_pLbMsg->readFromPlist(s, "lbMsg");
    m_sGiftPath = text(s, "imgGiftPath");
    m_sTitlePath = text(s, "imgTitlePath");
    m_vGiftPoints.clear();
    engine::ValueMap* points = section(s, "qpPoint");
    // Keys run "0", "1", "2" and so on and end at the first empty text: with 0, 1 and 3 present,
    // two points are read. A point's place in the list is the gift index that show puts into the
    // picture paths.
    for (int i = 0; points; ++i) {
        std::string entry = text(points, std::to_string(i).c_str());
        if (entry.empty()) break;
        int point = strToInt(entry);
        engine::log("qppoint = %d", point);
        m_vGiftPoints.push_back(point);
    }
    m_pBack->readFromPlist(s, "back");
    m_pBtnOK->readFromPlist(s, "btnOK");
    m_pBtnCancel->readFromPlist(s, "btnCancel");
    m_pBtnClose->readFromPlist(s, "btnClose");
    m_pMsg->readFromPlist(s, "Msg");
}

// A point listed twice gives its first place. The -1 may go straight to show, where it fails the
// range test and leaves the pictures alone.
int WQuickGift::getIndexOfGift(int payPoint) const {
    for (size_t i = 0; i < m_vGiftPoints.size(); ++i)
        if (m_vGiftPoints[i] == payPoint) return static_cast<int>(i);
    return -1;
}

void WQuickGift::doRetainGift() { CommonLayout::singleton()->QuickPay(0, 0, false); }

void WQuickGift::show(const std::string& text, bool ok, bool cancel, const LCallback<LControl*>& callback,
                      int autoCloseMs, int amount, int giftIndex) {
    m_pBtnOK->setVisible(ok);
    m_pBtnCancel->setVisible(cancel);
    m_callback = callback;
    m_pLbMsg->setCaption(text.c_str());
    m_pNum->setCaption(amount != 0 ? std::to_string(amount).c_str() : "");
    if (giftIndex >= 0 && giftIndex < static_cast<int>(m_vGiftPoints.size())) {
        std::string file;
        // The index is put into the path patterns from the layout; if formatChecked refuses a
        // pattern, that picture stays as it was.
        if (formatChecked("imgGiftPath", m_sGiftPath, {giftIndex}, file)) m_pMiddle->setFileName(file.c_str());
        if (formatChecked("imgTitlePath", m_sTitlePath, {giftIndex}, file)) m_pWindowName->setFileName(file.c_str());
        // Centred again for each gift, since title pictures may differ in width: a title 160 wide
        // on a panel 400 wide goes to x 120. The height stays as laid out.
        engine::Vec2 p = m_pWindowName->getPosition();
        p.x = (m_pBack->getContentSize().width - m_pWindowName->getContentSize().width) / 2;
        m_pWindowName->setPosition(p);
    }
    // Needed besides the stamp in setVisible, which is skipped when the box is already visible: a
    // new offer over an open one still gets its full time.
    m_nShowTime = now();
    m_nAutoClose = autoCloseMs;
    m_nModalResult = 2;
    showModal();
    // Set again for each offer, since hiding the box clears it.
    if (LUIManager* manager = runningManager())
        manager->setOnKeypadInWindow(this, &WQuickGift::onKeypadBackClicked, nullptr);
}

// The order matters. The result is stored first because the callback may read it through
// getModalResult. The box is hidden before the call, so an offer opened by the callback is not
// hidden afterwards. The callback is copied because such an offer replaces m_callback while the
// old one is still running.
void WQuickGift::answer(unsigned result) {
    m_nModalResult = result;
    setVisible(false);
    LCallback<LControl*> callback = m_callback;
    callback(this);
}

void WQuickGift::onBtnClicked(LControl* sender, const engine::Vec2&) { answer(sender == m_pBtnOK ? 1 : 2); }

// Only an offer without a callback closes on such a tap. With one, the box stays open, and a later
// button, back key or time-out can still replace the 0.
void WQuickGift::onBackClicked(LControl*, const engine::Vec2&) {
    m_nModalResult = 0;
    if (m_callback.empty()) setVisible(false);
}

void WQuickGift::onKeypadBackClicked(LUIManager*) {
    engine::log("-----WQuickGift::onKeypadBackClicked");
    // At 500 ms after the last stamp the key is still ignored; at 501 it answers 2.
    if (now() - m_nShowTime <= 500) return;
    answer(2);
}

void WQuickGift::setVisible(bool visible) {
    // A repeated hide stops here, so it cannot clear a back-key handler set since by another
    // window.
    if (visible == isVisible()) return;
    m_nShowTime = now();
    LWindow::setVisible(visible);
    if (!visible)
        if (LUIManager* manager = runningManager()) manager->clearKeypadInWindow();
}

void WQuickGift::setColor(const engine::Color3B& color) {
    if (getModalWindow() == this) return;
    LWindow::setColor(color);
}

void WQuickGift::visit() {
    if (!isVisible()) return;
    unsigned elapsed = static_cast<unsigned>(now() - m_nShowTime);
    // With m_nAutoClose 5000 the box stays at 5000 ms and goes at 5001. When neither OK nor Cancel
    // is visible it just hides, without calling back.
    if (m_nAutoClose != 0 && elapsed > static_cast<unsigned>(m_nAutoClose)) {
        // Every OK here pays: a time-out never answers it, so OK alone times out as Cancel.
        if (m_pBtnCancel->isVisible() || m_pBtnOK->isVisible())
            answer(2);
        else
            setVisible(false);
        return;
    }
    // Set before the base visit, so the frame is drawn at the new scale. From 3000 ms on the scale
    // is left as it is.
    if (elapsed <= 2999) scaleAboutCentre(m_pBack, popInScale(static_cast<int>(elapsed)));
    LWindow::visit();
}
